/*
 * Runs the in-memory clock and console on virtual time, so waits that would take a day finish at
 * once. The tests move that time or queue keys, then check what the devices report and which
 * exception ends a run: ProgramEnd when a read finds no key, RunawayRun when a run lasts too long
 * or polls without progress. Each table case builds its own TestDevices, so time and idle counts
 * start afresh.
 */
#include "devices/memory_devices.h"

#include <gtest/gtest.h>

#include "files/program_end.h"

namespace kavo {
namespace {

TEST(SettableClock, followsTheVirtualTimePastMidnight) {
  TestDevices dev;
  dev.clock.set(2024, 2, 28, 23, 59, 59);
  // Moving the time after set makes the reading the set time plus 1000 ms. 2024 is a leap year, so
  // the day becomes 29 February and not 1 March.
  dev.time.nowMs += 1000;
  const ClockReading r = dev.clock.now();
  EXPECT_EQ(r.year, 2024);
  EXPECT_EQ(r.month, 2);
  EXPECT_EQ(r.day, 29);
  EXPECT_EQ(r.hour, 0);
  EXPECT_EQ(r.minute, 0);
  EXPECT_EQ(r.second, 0);
}

TEST(MemoryConsole, aReadPastTheLastKeyEndsTheRunAndIsRecorded) {
  TestDevices dev;
  dev.console.typeCodes({'a'});
  EXPECT_EQ(dev.console.nextKeyCode(), 'a');
  EXPECT_FALSE(dev.console.keysRanOut);
  EXPECT_THROW(dev.console.nextKeyCode(), ProgramEnd);
  EXPECT_TRUE(dev.console.keysRanOut);
}

// A loop that waits or delays for ever ends once a virtual day has passed.
TEST(MemoryConsole, aRunPastADayOfVirtualTimeIsARunaway) {
  const struct {
    const char* name;
    void (*step)(MemoryConsole&);
  } cases[] = {
      {"waits of a second", [](MemoryConsole& con) { con.waitForInput(1000); }},
      {"delays of a minute", [](MemoryConsole& con) { con.delayMs(60'000); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestDevices dev;
    std::int64_t steps = 0;
    try {
      // The step bound turns a missing limit into a test failure instead of a hang.
      for (; steps < 1'000'000; ++steps) c.step(dev.console);
      ADD_FAILURE() << "no end";
    } catch (const RunawayRun&) {
    }
    EXPECT_GT(dev.time.nowMs, MemoryConsole::TimeLimitMs);
    // The longest step is 60'000 ms, so the run must end within one step of crossing the limit.
    EXPECT_LE(dev.time.nowMs, MemoryConsole::TimeLimitMs + 60'000);
  }
}

// Polls that neither read a key nor let time pass: a waiting key never read, a zero timeout.
TEST(MemoryConsole, pollingWithoutProgressIsARunaway) {
  // clang-format off
  const struct {
    const char* name;
    bool keyWaiting;
    void (*poll)(MemoryConsole&);
  } cases[] = {
      {"keyWaiting with a key never read", true, [](MemoryConsole& con) { con.keyWaiting(); }},
      {"waitForInput with a key never read", true, [](MemoryConsole& con) { con.waitForInput(1000); }},
      {"waitForInput(0)", false, [](MemoryConsole& con) { con.waitForInput(0); }},
      {"delayMs(0)", false, [](MemoryConsole& con) { con.delayMs(0); }},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestDevices dev;
    if (c.keyWaiting) dev.console.typeCodes({'a'});
    int polls = 0;
    try {
      for (; polls < 10 * MemoryConsole::IdleCallLimit; ++polls) c.poll(dev.console);
      ADD_FAILURE() << "no end";
    } catch (const RunawayRun&) {
    }
    // The call that throws skips ++polls, so exactly IdleCallLimit polls return and the next one
    // throws.
    EXPECT_EQ(polls, MemoryConsole::IdleCallLimit);
    EXPECT_EQ(dev.time.nowMs, 0);
  }
}

TEST(MemoryConsole, readingKeysOrLettingTimePassIsNoRunaway) {
  TestDevices dev;
  // Three times the limit would throw unless each key read cleared the idle count.
  for (int i = 0; i < 3 * MemoryConsole::IdleCallLimit; ++i) {
    dev.console.typeCodes({'a'});
    ASSERT_TRUE(dev.console.keyWaiting());
    ASSERT_EQ(dev.console.nextKeyCode(), 'a');
  }
  for (int i = 0; i < 3 * MemoryConsole::IdleCallLimit; ++i) {
    ASSERT_FALSE(dev.console.keyWaiting());
    // A single millisecond is enough to count as progress.
    dev.console.delayMs(1);
  }
  EXPECT_EQ(dev.time.nowMs, 3 * MemoryConsole::IdleCallLimit);
}

}  // namespace
}  // namespace kavo
