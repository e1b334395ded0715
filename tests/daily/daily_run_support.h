// Test helpers for whole daily runs on the memory backends: a console that watches each pass of
// the waiting loop and can stop the run, leaving the screen as it was drawn.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "daily/daily_run.h"
#include "devices/memory_devices.h"
#include "files/program_end.h"
#include "support/run_end.h"
#include "terminal/colours.h"
#include "terminal/cursor.h"

namespace kavo::test {

// Keys, delays and waits as the memory console gives them, on a screen of its own. Each input
// wait records the clock field of row 12 and its timeout; at stopAtMs the run ends with the
// screen left as drawn (and stopped set); onWait runs before every wait (to move the clock, say).
class WatchedConsole final : public Console {
 public:
  explicit WatchedConsole(TestDevices& t) : t_(t) {}

  std::int64_t stopAtMs = -1;
  std::function<void()> onWait;
  std::vector<std::string> clockTexts;  // HH:MM:SS at each wait
  std::vector<int> waitTimeouts;
  TextScreen screenAtFirstDelay;  // the screen when the first delay (an alarm) began
  bool delayed = false;
  bool stopped = false;  // the run ended at stopAtMs

  // An ending signal (128 + signal is the exit code) that comes at signalAtMs, in the wait that
  // time falls in: taken there in order while the program asks for it (endSignalsInOrder), else
  // the end at once of the real program, which finishes nothing (endedAtOnce).
  std::int64_t signalAtMs = -1;
  int signal = 0;
  bool endedAtOnce = false;

  bool keyWaiting() override { return t_.console.keyWaiting(); }
  int nextKeyCode() override { return t_.console.nextKeyCode(); }
  void delayMs(int ms) override {
    if (!delayed) screenAtFirstDelay = screen;
    delayed = true;
    signalWithin(ms);
    t_.console.delayMs(ms);
  }
  void waitForInput(int timeoutMs) override {
    clockTexts.push_back(rowText(screen, 12).substr(35, 8));
    waitTimeouts.push_back(timeoutMs);
    if (onWait) onWait();
    if (stopAtMs >= 0 && t_.time.nowMs >= stopAtMs) {
      stopped = true;
      throw ProgramEnd{0};
    }
    signalWithin(timeoutMs);
    t_.console.waitForInput(timeoutMs);
  }
  void bell() override { t_.console.bell(); }
  void present() override {}
  void endSignalsInOrder(bool on) override { inOrder_ += on ? 1 : -1; }

 private:
  // Ends the wait of ms at the signal's time when that falls in it.
  void signalWithin(int ms) {
    if (signalAtMs < 0 || signalCame_ || t_.time.nowMs + ms < signalAtMs) return;
    if (signalAtMs > t_.time.nowMs)
      t_.console.delayMs(static_cast<int>(signalAtMs - t_.time.nowMs));
    signalCame_ = true;
    endedAtOnce = inOrder_ == 0;
    throw ProgramEnd{128 + signal};
  }

  TestDevices& t_;
  int inOrder_ = 0;  // endSignalsInOrder calls on, less those off
  bool signalCame_ = false;
};

// The memory backends with a watched console in place of the memory console.
struct WatchedRun {
  TestDevices t;
  WatchedConsole console{t};
  Devices devices{console, t.clock, t.mouse, t.sound};
};

// How a daily run ended, and the exit code it ended with.
struct DailyEnd {
  RunEnd how = RunEnd::Finished;  // Finished: a key, a click or the end without pause
  int exitCode = -1;
};

// A daily run as the program starts one without arguments (yellow on black in a colour mode,
// white otherwise, cursor hidden), on the devices whose keys come from the memory console.
inline DailyEnd runDaily(Devices& dev, MemoryConsole& keys, const WatchedConsole* watched,
                         const RunOptions& options = {}) {
  setTextColour(dev.console, isColourMode(dev.console) ? DosColour::Yellow : DosColour::White);
  setTextBackground(dev.console, DosColour::Black);
  hideCursor(dev.console);
  keys.keysRanOut = false;
  DailyEnd end;
  try {
    runDailyComputation(dev, currentFolder(), options);
    end.exitCode = 0;  // the end without pause
  } catch (const ProgramEnd& programEnd) {
    end.exitCode = programEnd.exitCode;
  }
  if (watched && watched->stopped) end.how = RunEnd::Stopped;
  else if (keys.keysRanOut) end.how = RunEnd::KeysRanOut;
  return end;
}
inline DailyEnd runDaily(TestDevices& t, const RunOptions& options = {}) {
  return runDaily(t.devices, t.console, nullptr, options);
}
inline DailyEnd runDaily(WatchedRun& run, const RunOptions& options = {}) {
  return runDaily(run.devices, run.t.console, &run.console, options);
}

// The screen with the clock field of row 12 blanked, to compare screens drawn at other times.
inline TextScreen withoutClock(TextScreen s) {
  for (int column = 36; column <= 43; ++column) s.at(column, 12).ch = ' ';
  return s;
}

}  // namespace kavo::test
