// The mouse face (a resident driver's functions 0, 5, 7 and 8) and the unit over it:
// presence, reset, ranges and button press information in text cells.
#pragma once

#include <cstdint>

#include "terminal/mouse_driver.h"

namespace kavo {

class Mouse {
 public:
  virtual ~Mouse() = default;
  // What the driver knows, and whether mouseInit found it; the backend keeps it up to date.
  MouseDriverState driver;
  // True when a driver is there (the terminal can report the mouse); calls no function.
  virtual bool driverPresent() = 0;
  // Function 0: resets the driver.
  virtual void resetDriver() = 0;
  // Function 7: horizontal range in pixels.
  virtual void setHorizontalRange(int min, int max) = 0;
  // Function 8: vertical range in pixels.
  virtual void setVerticalRange(int min, int max) = 0;
  // Function 5 for button 0 left, 1 right, 2 middle.
  virtual MousePressInfo pressInfo(int button) = 0;
};

// Sets the present flag from mouseDriverPresent; when present: reset, ranges 0-632 and 0-192.
void mouseInit(Mouse& mouse);
// Resets the driver when present.
void mouseReset(Mouse& mouse);
// Button press information: status = buttons held, button = press count, column/row of last press.
void mouseReadPress(Mouse& mouse, std::int16_t& status, std::int16_t& button, std::int16_t& column,
                    std::int16_t& row);

}  // namespace kavo
