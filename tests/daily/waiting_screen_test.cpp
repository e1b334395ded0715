/*
 * Drives the waiting screen on virtual time and checks what ends the wait, what the clock field
 * shows and what happens when the date changes. Most tests build a Wait, which writes KAVO.DAT and
 * sets the clock, then schedule keys, mouse buttons or a stop time, and only then call start() for
 * a whole daily run. The watched console notes the clock text and timeout at each wait. Fresh
 * makes a second run for comparison, in the folder of the Wait still alive. DirectWait leaves out
 * the report and calls waitForKeyOrClick itself, to see its return value.
 */
#include "daily/waiting_screen.h"

#include <gtest/gtest.h>

#include "daily_run_support.h"
#include "support/temp_dir.h"
#include "terminal/key_codes.h"

namespace kavo {
namespace {

using test::dosLines;
using test::readBytes;
using test::RunEnd;
using test::writeBytes;

// A waiting report of 13 July 1996 from the given time, with the pause option.
struct Wait {
  // Has to outlive the run, which reads KAVO.DAT and writes kavo.txt by their bare names.
  test::TempDir dir;
  test::WatchedRun run;
  int exitCode = -1;
  RunEnd end = RunEnd::Finished;
  explicit Wait(int hour = 12, int minute = 0, int second = 0,
                const std::vector<std::string>& more = {}) {
    std::vector<std::string> lines = {"PAUSE=OUI", "LONG=2.350", "LAT=48.850"};
    lines.insert(lines.end(), more.begin(), more.end());
    writeBytes("KAVO.DAT", dosLines(lines));
    run.t.clock.set(1996, 7, 13, hour, minute, second);
  }
  // A run stopped at stopAtMs also gives exit code 0, because the watched console throws
  // ProgramEnd{0}; end is what tells it from a run that ended by key or click.
  void start() {
    const test::DailyEnd e = test::runDaily(run);
    exitCode = e.exitCode;
    end = e.how;
  }
  const TextScreen& screen() const { return run.console.screen; }
  std::int64_t nowMs() const { return run.t.time.nowMs; }
  // The program left through leaveProgram: screen cleared, cursor shown.
  bool left() const {
    // Row 2 holds the date heading while a report is shown, and runDaily hides the cursor before
    // it starts, so neither condition holds on a screen left as drawn.
    return rowText(screen(), 2) == std::string(80, ' ') && screen().cursorShape.visible();
  }
};

TEST(WaitingScreen, theClockAdvancesEachSecondAndNothingElseChanges) {
  Wait w(12, 0, 0);
  w.run.console.stopAtMs = 60'000;
  w.start();
  EXPECT_EQ(w.end, RunEnd::Stopped) << "still waiting after a minute";
  const std::vector<std::string>& clocks = w.run.console.clockTexts;
  ASSERT_GE(clocks.size(), 60u);
  // Waits at 12:00:00 to 12:00:59 make 60; the one at 12:01:00 is recorded before the stop is
  // tested and makes 61.
  EXPECT_LE(clocks.size(), 61u) << "one pass per second, no busy loop";
  for (std::size_t i = 0; i < 60; ++i) {
    char expected[9];
    std::snprintf(expected, sizeof expected, "12:%02zu:%02zu", (i / 60), i % 60);
    EXPECT_EQ(clocks[i], expected);
  }
  // A timeout of zero would spin without time passing, and one above a second could skip a clock
  // text.
  for (int timeout : w.run.console.waitTimeouts) {
    EXPECT_GT(timeout, 0);
    EXPECT_LE(timeout, 1000);
  }
  EXPECT_EQ(w.screen().at(36, 12).attribute, 0x1E) << "yellow on the blue bar";
  // The whole screen but the clock is the one of a report drawn at the end.
  test::WatchedRun fresh;
  // Starts at the time the first run reached and stops at its first wait, so it shows a report
  // just drawn. It reads the same KAVO.DAT, as the folder of w is still in place.
  fresh.t.clock.set(1996, 7, 13, 12, 1, 0);
  fresh.console.stopAtMs = 0;
  EXPECT_EQ(test::runDaily(fresh).how, RunEnd::Stopped);
  EXPECT_EQ(test::withoutClock(w.screen()).cells, test::withoutClock(fresh.console.screen).cells);
}

TEST(WaitingScreen, keysAboveTwelveEndTheWaitAndOthersAreConsumed) {
  struct Case {
    const char* name;
    std::vector<int> codes;
    bool ends;
  };
  // clang-format off
  const Case cases[] = {
      {"Enter", {13}, true},    {"Space", {32}, true},   {"Escape", {27}, true},
      {"letter", {'a'}, true},  {"F1", {0, 59}, true},   {"arrow", {0, 72}, true},
      {"Tab", {9}, false},      {"Backspace", {8}, false}, {"Ctrl+L", {12}, false},
      {"Ctrl+A", {1}, false},   {"Ctrl+J, LF from a terminal", {10}, false},
      {"a typed character that CP437 lacks", {255}, true},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Wait w;
    w.run.t.console.typeCodesAt(1500, c.codes);
    w.run.t.console.typeCodesAt(4500, {'x'});  // ends a wait that the first keys did not
    w.start();
    EXPECT_EQ(w.end, RunEnd::Finished);
    EXPECT_EQ(w.exitCode, 0);
    EXPECT_TRUE(w.left());
    // 1500 lies between two clock ticks, so ending exactly there shows that a key wakes the wait
    // at once and not at the next second.
    EXPECT_EQ(w.nowMs(), c.ends ? 1500 : 4500);
  }
}

TEST(WaitingScreen, aKeyTypedDuringTheReportEndsTheFirstPass) {
  Wait w(12, 0, 0, {"13/07/96;Feu"});
  w.run.t.console.typeCodes({9, 13});  // Tab consumed, Enter ends
  w.start();
  EXPECT_EQ(w.end, RunEnd::Finished);
  EXPECT_TRUE(w.left());
  // The waiting loop looks for keys before it sleeps, so keys already queued are handled without a
  // single wait.
  EXPECT_EQ(w.run.console.clockTexts.size(), 0u) << "ended before the first wait";
  EXPECT_EQ(w.run.t.console.keysLeft(), 0u);
}

TEST(WaitingScreen, onlyTheLeftButtonAloneEndsTheWait) {
  struct Case {
    const char* name;
    int buttons;
    bool ends;
  };
  // The buttons form a bit mask, and the value must equal 1: left and right together give 3, which
  // has the left bit set and still does not end the wait.
  const Case cases[] = {
      {"left", 1, true},
      {"right", 2, false},
      {"left and right", 3, false},
      {"middle", 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Wait w;
    w.run.t.mouse.holdAt(1500, c.buttons, 80, 32);
    w.run.t.mouse.holdAt(1600, 0);
    w.run.t.console.typeCodesAt(4500, {'x'});
    w.start();
    EXPECT_EQ(w.end, RunEnd::Finished);
    EXPECT_TRUE(w.left());
    EXPECT_EQ(w.nowMs(), c.ends ? 1500 : 4500);
    EXPECT_EQ(w.run.t.mouse.resetCount, c.ends ? 2 : 1) << "init, then reset on the click";
  }
}

TEST(WaitingScreen, withoutMouseDriverOnlyKeysEndIt) {
  Wait w;
  // With no driver the press at 1500 goes unseen and the mouse is never reset, so the space at
  // 3500 ends the wait.
  w.run.t.mouse.present = false;
  w.run.t.mouse.holdAt(1500, 1);
  w.run.t.console.typeCodesAt(3500, {' '});
  w.start();
  EXPECT_EQ(w.end, RunEnd::Finished);
  EXPECT_EQ(w.nowMs(), 3500);
  EXPECT_EQ(w.run.t.mouse.resetCount, 0);
}

TEST(WaitingScreen, withoutPauseTheMouseIsPreparedAndTheReportStays) {
  // Pause is off both when the line says NON and when KAVO.DAT has no such line.
  for (const char* line : {"PAUSE=NON", "; no pause line"}) {
    SCOPED_TRACE(line);
    test::TempDir dir;
    writeBytes("KAVO.DAT", dosLines({line}));
    test::WatchedRun run;
    run.t.clock.set(1996, 7, 13);
    const test::DailyEnd end = test::runDaily(run);
    EXPECT_EQ(end.exitCode, 0);
    EXPECT_EQ(end.how, RunEnd::Finished);
    EXPECT_EQ(run.t.mouse.resetCount, 1);
    EXPECT_EQ(run.t.mouse.horizontalMax, 632);
    EXPECT_EQ(run.t.mouse.verticalMax, 192);
    EXPECT_TRUE(run.console.clockTexts.empty()) << "no wait";
    EXPECT_EQ(rowText(run.console.screen, 7).substr(4, 8), "Semaine ");
  }
}

// The screen, report file and sounds of a fresh run on 14 July 1996 at the given time, stopped
// at stopAtMs of its virtual time.
struct Fresh {
  test::WatchedRun run;
  std::string report;
  // Only the second can be chosen; the run always starts in the first minute of 14 July.
  Fresh(int second, std::int64_t stopAtMs) {
    run.t.clock.set(1996, 7, 14, 0, 0, second);
    run.console.stopAtMs = stopAtMs;
    EXPECT_EQ(test::runDaily(run).how, RunEnd::Stopped);
    report = readBytes("kavo.txt");
  }
};

TEST(WaitingScreen, midnightRedrawsTheNextDaysReport) {
  Wait w(23, 59, 50, {"14/07/96;Bal", "SON=1"});
  w.run.console.stopAtMs = 15'000;  // 00:00:05
  w.start();
  EXPECT_EQ(w.end, RunEnd::Stopped) << "still waiting on the new day";
  const TextScreen waited = w.screen();
  // Read before Fresh runs below, since that run writes its own kavo.txt in the same folder.
  const std::string waitedReport = readBytes("kavo.txt");
  // The alarm of the new day began at midnight exactly, not before.
  ASSERT_FALSE(w.run.t.sound.events.empty());
  // From 23:59:50 midnight is 10 s away. The 13th has no agenda line, so the first sound belongs
  // to the new day.
  EXPECT_EQ(w.run.t.sound.events.front().atMs, 10'000);
  EXPECT_EQ(w.run.console.clockTexts.front(), "23:59:50");
  EXPECT_EQ(rowText(waited, 12).substr(35, 8), "00:00:05");

  // Starts at 00:00:00 and stops 5 s later, when its clock reads 00:00:05 too; the screens can be
  // compared with the clock field included.
  const Fresh fresh(0, 5'000);
  EXPECT_EQ(waited.cells, fresh.run.console.screen.cells) << "the same as a report of the new day";
  EXPECT_EQ(waitedReport, fresh.report);
  EXPECT_NE(waitedReport.find("Dimanche 14 Juillet 1996"), std::string::npos);
  EXPECT_NE(waitedReport.find("      Bal\r\n"), std::string::npos);
}

TEST(WaitingScreen, aDateChangeWithoutSeeingMidnightAlsoRedraws) {
  Wait w(23, 59, 50);
  bool jumped = false;
  w.run.console.onWait = [&] {
    // The first wait at or after 3 s moves the clock from about 23:59:53 to 00:00:30 of the next
    // day, so 00:00:00 is never shown and the redraw has to follow from the date. Without the flag
    // each later wait would set the clock back to 00:00:30.
    if (!jumped && w.nowMs() >= 3'000) {
      w.run.t.clock.set(1996, 7, 14, 0, 0, 30);  // woke from a suspend
      jumped = true;
    }
  };
  w.run.console.stopAtMs = 6'000;
  w.start();
  EXPECT_EQ(w.end, RunEnd::Stopped);
  for (const std::string& clock : w.run.console.clockTexts) EXPECT_NE(clock, "00:00:00");
  // Stops at its first wait, at 00:00:30, while the other run went on for some seconds after the
  // jump; hence the clock is blanked on both screens.
  const Fresh fresh(30, 0);
  EXPECT_EQ(test::withoutClock(w.screen()).cells,
            test::withoutClock(fresh.run.console.screen).cells);
  EXPECT_EQ(readBytes("kavo.txt"), fresh.report);
}

TEST(WaitingScreen, outputThatIsNoTerminalGetsTheReportAndNoWait) {
  Wait w(12, 0, 0);
  w.run.console.view = ConsoleView::Final;
  // A key that would end a wait: if the run did wait, the time below would be 5,000 instead of 0.
  w.run.t.console.typeCodesAt(5'000, {'x'});
  w.start();
  EXPECT_EQ(w.exitCode, 0);
  EXPECT_EQ(w.nowMs(), 0) << "no wait";
  EXPECT_TRUE(w.run.console.clockTexts.empty());
  EXPECT_EQ(rowText(w.screen(), 7).substr(4, 8), "Semaine ") << "the report stays";
  // The row below the twelve rows of a report without a coordinate warning.
  EXPECT_EQ(w.screen().cursorRow, 13);
}

TEST(WaitingScreen, aViewOfLinesWaitsWithTheClockStandingStill) {
  Wait w(12, 0, 0);
  w.run.console.view = ConsoleView::Lines;
  w.run.t.console.typeCodesAt(3'500, {'x'});
  w.start();
  EXPECT_EQ(w.nowMs(), 3'500) << "the wait ends with the key";
  ASSERT_GE(w.run.console.clockTexts.size(), 3u);
  // Virtual time moves on by 3.5 s, yet the clock field keeps the time at which the report was
  // drawn.
  for (const std::string& clock : w.run.console.clockTexts) EXPECT_EQ(clock, "12:00:00");
  EXPECT_TRUE(w.left());
}

TEST(WaitingScreen, theNewDaysReportIsDrawnOnceNotOnEveryPassOfItsFirstSecond) {
  // Midnight comes at 1,000 ms, both Tabs fall within 00:00:00, and the stop at 2,500 ms lies in
  // the second after it.
  Wait w(23, 59, 59, {"SON=0"});
  // Keys that wake the wait twice within the second 00:00:00 and do not end it.
  w.run.t.console.typeCodesAt(1'300, {9});
  w.run.t.console.typeCodesAt(1'600, {9});
  w.run.console.stopAtMs = 2'500;
  w.start();
  EXPECT_EQ(w.end, RunEnd::Stopped);
  EXPECT_EQ(w.run.t.console.keysLeft(), 0u);
  // One for the report of the 13th and one for the 14th; drawing again on a Tab would raise the
  // count.
  EXPECT_EQ(w.run.t.mouse.resetCount, 2) << "the mouse is prepared once after each report";
  EXPECT_NE(rowText(w.screen(), 2).find("Dimanche 14 Juillet 1996"), std::string::npos);
}

}  // namespace
}  // namespace kavo

namespace kavo {
namespace {

// The waiting screen on its own, on the report of 13 July 1996 at 23:59:58.
struct DirectWait {
  TestDevices t;
  DirectWait() { t.clock.set(1996, 7, 13, 23, 59, 58); }
  WaitEnd wait(bool pause = true) {
    // The date is that of the report on show, and the wait ends with NewDay once the clock has
    // left it.
    return waitForKeyOrClick(t.devices, Date{1996, 7, 13}, ColourSet, pause);
  }
};

TEST(WaitingScreen, returnsWhatEndedTheWait) {
  {
    DirectWait w;
    EXPECT_EQ(w.wait(false), WaitEnd::NoPause);
    EXPECT_EQ(w.t.mouse.resetCount, 1) << "the mouse is prepared all the same";
  }
  {
    DirectWait w;
    w.t.console.typeCodesAt(500, {KeyCode::CtrlL, 'x'});
    EXPECT_EQ(w.wait(), WaitEnd::Key) << "Ctrl+L is passed over, x ends the wait";
    EXPECT_EQ(w.t.console.keysLeft(), 0u);
  }
  {
    DirectWait w;
    w.t.mouse.holdAt(500, 1);
    EXPECT_EQ(w.wait(), WaitEnd::Click);
    EXPECT_EQ(w.t.mouse.resetCount, 2) << "prepared, then reset after the click";
  }
  {
    // With no key or click due, the wait runs the two seconds to midnight, and the clock field
    // already shows the new time when it returns.
    DirectWait w;
    EXPECT_EQ(w.wait(), WaitEnd::NewDay);
    EXPECT_GE(w.t.time.nowMs, 2000) << "not before midnight";
    EXPECT_EQ(rowText(w.t.console.screen, 12).substr(35, 8), "00:00:00");
  }
}

}  // namespace
}  // namespace kavo
