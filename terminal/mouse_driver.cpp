/*
 * Records presses in a MouseDriverState, clamped to the ranges in force at that moment, until a
 * query hands them out and restarts that button's count.
 */
#include "terminal/mouse_driver.h"

#include <algorithm>

namespace kavo {
namespace {

int clampToRange(int value, int a, int b) {
  // std::clamp needs the lower bound first, so bounds given as 632, 0 are swapped.
  return std::clamp(value, std::min(a, b), std::max(a, b));
}

}  // namespace

void resetMouseDriver(MouseDriverState& m) {
  const bool present = m.mousePresent;
  m = MouseDriverState{};
  m.mousePresent = present;
}

void setMouseHorizontalRange(MouseDriverState& m, int min, int max) {
  m.minX = min;
  m.maxX = max;
}

void setMouseVerticalRange(MouseDriverState& m, int min, int max) {
  m.minY = min;
  m.maxY = max;
}

void pressMouseButtons(MouseDriverState& m, int buttonBits, int x, int y) {
  for (int b = 0; b < MouseButtons; ++b) {
    if (!(buttonBits & (1 << b))) continue;
    ++m.presses[b];
    m.lastX[b] = clampToRange(x, m.minX, m.maxX);
    m.lastY[b] = clampToRange(y, m.minY, m.maxY);
  }
  m.held |= buttonBits & ((1 << MouseButtons) - 1);
}

void releaseMouseButtons(MouseDriverState& m, int buttonBits) { m.held &= ~buttonBits; }

MousePressInfo takeMousePressInfo(MouseDriverState& m, int button) {
  MousePressInfo info;
  info.buttonsHeld = m.held;
  // A button outside 0-2 still gets the held buttons, with zeros for the rest.
  if (button < 0 || button >= MouseButtons) return info;
  info.pressCount = m.presses[button];
  info.x = m.lastX[button];
  info.y = m.lastY[button];
  // The place stays: a second query gives 0 presses at the same pixel.
  m.presses[button] = 0;
  return info;
}

}  // namespace kavo
