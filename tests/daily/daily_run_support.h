// Test helpers for whole daily runs on the memory backends: a console that watches each pass of
// the waiting loop and can stop the run, leaving the screen as it was drawn.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "daily/daily_run.h"
#include "devices/colours.h"
#include "devices/cursor.h"
#include "devices/memory_devices.h"
#include "text/program_end.h"

namespace kavo::test {

// Keys, delays and waits as the memory console gives them, on a screen of its own. Each input
// wait records the clock field of row 12 and its timeout; at stopAtMs the run ends with the
// screen left as drawn; onWait runs before every wait (to move the clock, say).
class WatchedConsole final : public Console {
 public:
  explicit WatchedConsole(TestDevices& t) : t_(t) {}

  std::int64_t stopAtMs = -1;
  std::function<void()> onWait;
  std::vector<std::string> clockTexts;  // HH:MM:SS at each wait
  std::vector<int> waitTimeouts;
  TextScreen screenAtFirstDelay;        // the screen when the first delay (an alarm) began
  bool delayed = false;

  bool keyWaiting() override { return t_.console.keyWaiting(); }
  int nextKeyCode() override { return t_.console.nextKeyCode(); }
  void delayMs(int ms) override {
    if (!delayed) screenAtFirstDelay = screen;
    delayed = true;
    t_.console.delayMs(ms);
  }
  void waitForInput(int timeoutMs) override {
    clockTexts.push_back(rowText(screen, 12).substr(35, 8));
    waitTimeouts.push_back(timeoutMs);
    if (onWait) onWait();
    if (stopAtMs >= 0 && t_.time.nowMs >= stopAtMs) throw ProgramEnd{0};
    t_.console.waitForInput(timeoutMs);
  }
  void bell() override { t_.console.bell(); }
  void present() override {}

 private:
  TestDevices& t_;
};

// A daily run as the program starts one without arguments (yellow on black in a colour mode,
// white otherwise, cursor hidden); gives the exit code of its orderly end.
inline int runDaily(Devices& dev) {
  setTextColour(dev.console, isColourMode(dev.console) ? DosColour::Yellow : DosColour::White);
  setTextBackground(dev.console, DosColour::Black);
  hideCursor(dev.console);
  try {
    DailyState state;
    runDailyComputation(dev, state);
  } catch (const ProgramEnd& end) {
    return end.exitCode;
  }
  return 0;
}

// The memory backends with a watched console in place of the memory console.
struct WatchedRun {
  TestDevices t;
  WatchedConsole console{t};
  Devices devices{console, t.clock, t.mouse, t.sound};
};

// The screen with the clock field of row 12 blanked, to compare screens drawn at other times.
inline TextScreen withoutClock(TextScreen s) {
  for (int column = 36; column <= 43; ++column) s.at(column, 12).ch = ' ';
  return s;
}

}  // namespace kavo::test
