#include "daily/waiting_screen.h"

#include <cstdint>

#include "calendar/calendar.h"
#include "devices/devices.h"
#include "terminal/key_codes.h"

namespace kavo {
namespace {

constexpr int ClockColumn = 35;
constexpr int ClockRow = 12;
constexpr std::int16_t LeftButtonOnly = 1;
constexpr int LastIgnoredKeyCode =
    KeyCode::CtrlL;  // Ctrl+A .. Ctrl+L, Backspace and Tab among them

void drawClock(Console& con, const ScreenColours& colours, const ClockReading& now) {
  gotoXY(con, ClockColumn, ClockRow);
  setTextColour(con, colours.textForeground);
  setTextBackground(con, colours.barBackground);
  writeText(con, " " + timeText(now.hour, now.minute, now.second) + " ");
}

// Reads every waiting key; true as soon as one ends the wait.
bool endingKeyRead(Console& con) {
  while (keyWaiting(con)) {
    if (readDeviceKey(con) > LastIgnoredKeyCode) return true;
  }
  return false;
}

}  // namespace

WaitEnd waitForKeyOrClick(Devices& dev, const Date& reportDate, const ScreenColours& colours,
                          bool pauseEnabled) {
  Console& con = dev.console;
  mouseInit(dev.mouse);
  // A clock nobody sees is no use: output that is no terminal gets the report and the end.
  if (!pauseEnabled || con.view == ConsoleView::Final) return WaitEnd::NoPause;
  std::int16_t status = 0, button = 0, column = 0, row = 0;
  for (;;) {
    const ClockReading now = dev.clock.now();
    // A view that writes lines would write the report anew each second: its clock stands still.
    if (con.view == ConsoleView::Live) drawClock(con, colours, now);
    // A new date rather than the clock text 00:00:00 alone: a suspended or busy machine may
    // never show that second, and a report drawn within it must not start again.
    if (Date{now.year, now.month, now.day} != reportDate) {
      setTextBackground(con, colours.background);
      return WaitEnd::NewDay;
    }
    mouseReadPress(dev.mouse, status, button, column, row);
    if (status == LeftButtonOnly) {
      mouseReset(dev.mouse);
      return WaitEnd::Click;
    }
    if (endingKeyRead(con)) return WaitEnd::Key;
    con.waitForInput(dev.clock.now().msToNextSecond);
  }
}

}  // namespace kavo
