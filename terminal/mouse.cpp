/*
 * Sets up the mouse through the virtual calls of Mouse and turns its pixel answers into text
 * cells; mouseInit has to run first, as it stores the present flag that the others test.
 */
#include "terminal/mouse.h"

#include "terminal/console.h"
#include "terminal/internal.h"

namespace kavo {
namespace {

constexpr int LastColumnPixel = (ScreenColumns - 1) * PixelsPerCell;  // 632
constexpr int LastRowPixel = (ScreenRows - 1) * PixelsPerCell;        // 192

// Driver function 7.
void mouseSetHorizontalRange(Mouse& mouse, std::int16_t min, std::int16_t max) {
  mouse.setHorizontalRange(min, max);
}

// Driver function 8.
void mouseSetVerticalRange(Mouse& mouse, std::int16_t min, std::int16_t max) {
  mouse.setVerticalRange(min, max);
}

}  // namespace

bool detail::mouseDriverPresent(Mouse& mouse) { return mouse.driverPresent(); }

void mouseInit(Mouse& mouse) {
  mouse.driver.mousePresent = detail::mouseDriverPresent(mouse);
  if (!mouse.driver.mousePresent) return;
  // The reset comes before the ranges, since resetMouseDriver puts back 0-639 and 0-199.
  mouseReset(mouse);
  mouseSetHorizontalRange(mouse, 0, LastColumnPixel);
  mouseSetVerticalRange(mouse, 0, LastRowPixel);
}

void mouseReset(Mouse& mouse) {
  if (mouse.driver.mousePresent) mouse.resetDriver();
}

void mouseReadPress(Mouse& mouse, std::int16_t& status, std::int16_t& button, std::int16_t& column,
                    std::int16_t& row) {
  status = 0;
  if (!mouse.driver.mousePresent) return;
  // button holds the queried button on entry and the press count on return, so it is read first.
  const MousePressInfo info = mouse.pressInfo(button);
  status = static_cast<std::int16_t>(info.buttonsHeld);
  button = static_cast<std::int16_t>(info.pressCount);
  // The division is unsigned, which keeps the result within 1 to 8192; pixel 632 gives 632 / 8 + 1
  // = 80.
  column = static_cast<std::int16_t>(static_cast<std::uint16_t>(info.x) / PixelsPerCell + 1);
  row = static_cast<std::int16_t>(static_cast<std::uint16_t>(info.y) / PixelsPerCell + 1);
}

}  // namespace kavo
