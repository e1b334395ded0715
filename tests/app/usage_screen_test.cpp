/*
 * Runs the program with arguments that name no run mode and checks the usage screen at two
 * moments: as drawn while it waits, and after a key has ended it.
 */
#include <gtest/gtest.h>

#include "app/entry.h"
#include "devices/memory_devices.h"
#include "support/golden.h"

namespace kavo {
namespace {

TEST(UsageScreen, waitsForOneKeyWithItsTextsInPlace) {
  TestDevices t;
  t.clock.set(1996, 7, 14);
  // No key: the program ends at the key wait with the usage screen left as drawn.
  EXPECT_EQ(runProgram(t.devices, currentFolder(), {"x"}), 0);
  EXPECT_TRUE(test::matchesGolden(t.console.screen, "usage_screen"));
  EXPECT_EQ(t.console.screen.at(29, 24).attribute, 0x8E) << "blinking yellow prompt";
  EXPECT_FALSE(t.console.screen.cursorShape.visible());
}

TEST(UsageScreen, anyKeyEndsWithAClearedLightGreyScreenAndTheCursorShown) {
  // Each entry is one key press: {0, 77} is a single key given as two codes. Every key gets fresh
  // devices, so no screen or cursor state carries over.
  for (const std::vector<int>& key : std::vector<std::vector<int>>{{13}, {27}, {0, 77}}) {
    TestDevices t;
    t.clock.set(1996, 7, 14);
    t.console.typeCodes(key);
    EXPECT_EQ(runProgram(t.devices, currentFolder(), {"-config", "y"}), 0);
    EXPECT_EQ(rowText(t.console.screen, 19), std::string(80, ' '));
    EXPECT_EQ(t.console.screen.at(1, 1).attribute, 0x07);
    EXPECT_TRUE(t.console.screen.cursorShape.visible());
    EXPECT_EQ(t.console.screen.cursorRow, 1);
  }
}

}  // namespace
}  // namespace kavo
