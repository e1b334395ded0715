// What a DOS mouse driver knows, as one plain state that every mouse backend keeps: whether
// mouseInit found the driver, the buttons held, the presses counted and the place of the last
// press of each button since the last query, and the ranges the pointer is kept in. Pure: the
// backends feed it presses and releases in pixels; it reads no device.
#pragma once

#include <array>

#include "terminal/console.h"

namespace kavo {

// The driver's virtual screen: 8 pixels per text cell.
inline constexpr int PixelsPerCell = 8;
inline constexpr int MouseButtons = 3;  // 0 left, 1 right, 2 middle

// What driver function 5 answers: buttons held now, presses counted, pixel place of the last one.
struct MousePressInfo {
  int buttonsHeld = 0;  // bit 0 left, bit 1 right, bit 2 middle
  int pressCount = 0;   // presses of the queried button since the previous query
  int x = 0;            // pixels, 8 per text column, 0 = column 1
  int y = 0;            // pixels, 8 per text row, 0 = row 1
};

struct MouseDriverState {
  bool mousePresent = false;  // set only by mouseInit; the driver functions do nothing while false
  int held = 0;               // bit 0 left, bit 1 right, bit 2 middle
  std::array<int, MouseButtons> presses{};
  std::array<int, MouseButtons> lastX{};
  std::array<int, MouseButtons> lastY{};
  // The ranges after a reset: the whole 80×25 screen, 0-639 and 0-199.
  int minX = 0, maxX = ScreenColumns * PixelsPerCell - 1;
  int minY = 0, maxY = ScreenRows * PixelsPerCell - 1;
};

// Function 0: no button held, no press counted, the ranges of the whole screen; the present
// flag stays.
void resetMouseDriver(MouseDriverState& m);
// Function 7: the horizontal range in pixels (the bounds in either order).
void setMouseHorizontalRange(MouseDriverState& m, int min, int max);
// Function 8: the vertical range in pixels.
void setMouseVerticalRange(MouseDriverState& m, int min, int max);
// The buttons of buttonBits go down at pixel (x, y), kept in the ranges: one press each.
void pressMouseButtons(MouseDriverState& m, int buttonBits, int x, int y);
// The buttons of buttonBits go up.
void releaseMouseButtons(MouseDriverState& m, int buttonBits);
// Function 5 for button 0 left, 1 right, 2 middle: what it answers; that button's count starts
// again from 0.
MousePressInfo takeMousePressInfo(MouseDriverState& m, int button);

}  // namespace kavo
