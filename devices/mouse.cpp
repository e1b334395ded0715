/*
 * Passes the program's mouse calls on to the device face and turns its pixels into text cells.
 * mouseInit comes first, as it stores the flag that mouseReset and mouseReadPress check before
 * they call the driver.
 */
#include "devices/mouse.h"

#include "devices/devices.h"

namespace kavo {
namespace {

constexpr int LastColumnPixel = (ScreenColumns - 1) * PixelsPerCell;  // 632
constexpr int LastRowPixel = (ScreenRows - 1) * PixelsPerCell;        // 192

}  // namespace

bool mouseDriverPresent(Devices& dev) { return dev.mouse.driverPresent(); }

void mouseInit(Devices& dev) {
  dev.mouse.driver.mousePresent = mouseDriverPresent(dev);
  if (!dev.mouse.driver.mousePresent) return;
  mouseReset(dev);
  mouseSetHorizontalRange(dev, 0, LastColumnPixel);
  mouseSetVerticalRange(dev, 0, LastRowPixel);
}

void mouseReset(Devices& dev) {
  if (dev.mouse.driver.mousePresent) dev.mouse.resetDriver();
}

void mouseSetHorizontalRange(Devices& dev, std::int16_t min, std::int16_t max) {
  dev.mouse.setHorizontalRange(min, max);
}

void mouseSetVerticalRange(Devices& dev, std::int16_t min, std::int16_t max) {
  dev.mouse.setVerticalRange(min, max);
}

// On entry button names the button asked about, on return it holds the press count; with no driver
// only status is written.
void mouseReadPress(Devices& dev, std::int16_t& status, std::int16_t& button, std::int16_t& column,
                    std::int16_t& row) {
  status = 0;
  if (!dev.mouse.driver.mousePresent) return;
  const MousePressInfo info = dev.mouse.pressInfo(button);
  status = static_cast<std::int16_t>(info.buttonsHeld);
  button = static_cast<std::int16_t>(info.pressCount);
  // Pixels become cells counted from 1: x 632 gives 632 / 8 + 1 = 80.
  column = static_cast<std::int16_t>(static_cast<std::uint16_t>(info.x) / PixelsPerCell + 1);
  row = static_cast<std::int16_t>(static_cast<std::uint16_t>(info.y) / PixelsPerCell + 1);
}

}  // namespace kavo
