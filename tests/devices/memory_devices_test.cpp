#include "devices/memory_devices.h"

#include <gtest/gtest.h>

namespace kavo {
namespace {

TEST(SettableClock, followsTheVirtualTimePastMidnight) {
  TestDevices dev;
  dev.clock.set(2024, 2, 28, 23, 59, 59);
  dev.time.nowMs += 1000;
  const ClockReading r = dev.clock.now();
  EXPECT_EQ(r.year, 2024);
  EXPECT_EQ(r.month, 2);
  EXPECT_EQ(r.day, 29);
  EXPECT_EQ(r.hour, 0);
  EXPECT_EQ(r.minute, 0);
  EXPECT_EQ(r.second, 0);
}

}  // namespace
}  // namespace kavo
