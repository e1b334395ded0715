#include "app/waiting_screen.h"

#include <cstdint>

#include "app/entry.h"
#include "calendar/calendar.h"
#include "devices/devices.h"

namespace kavo {
namespace {

constexpr int ClockColumn = 35;
constexpr int ClockRow = 12;
constexpr std::int16_t LeftButtonOnly = 1;
constexpr int LastIgnoredKeyCode = 12;  // Ctrl+A .. Ctrl+L, Backspace and Tab among them

void drawClock(Devices& dev, const DailyState& state) {
  Console& con = dev.console;
  gotoXY(con, ClockColumn, ClockRow);
  setTextColour(con, state.colours.textForeground);
  setTextBackground(con, state.colours.barBackground);
  writeText(con, " " + currentTimeText(dev.clock) + " ");
}

// Reads every waiting key; true as soon as one ends the wait.
bool endingKeyRead(Console& con) {
  while (keyWaiting(con)) {
    if (readDeviceKey(con) > LastIgnoredKeyCode) return true;
  }
  return false;
}

}  // namespace

void waitForKeyOrClick(Devices& dev, const DailyState& state) {
  mouseInit(dev);
  if (!state.settings.pauseEnabled) endWithoutPause(dev, state);
  std::int16_t status = 0, button = 0, column = 0, row = 0;
  for (;;) {
    drawClock(dev, state);
    // A new date rather than the clock text 00:00:00 alone: a suspended or busy machine may
    // never show that second, and a report drawn within it must not start again.
    if (currentDateText(dev.clock) != state.todayDate) {
      setTextBackground(dev.console, state.colours.background);
      return;
    }
    mouseReadPress(dev, status, button, column, row);
    if (status == LeftButtonOnly) {
      mouseReset(dev);
      leaveProgram(dev, state);
    }
    if (endingKeyRead(dev.console)) leaveProgram(dev, state);
    dev.console.waitForInput(dev.clock.now().msToNextSecond);
  }
}

}  // namespace kavo
