/*
 * Checks how driver pixels become the status, count and text cell that a program reads, using the
 * simulated mouse of TestDevices. Positions are scheduled with holdAt and take effect as the test
 * clock reaches them. Without a driver, the calls must leave both the device and the caller's
 * values untouched, apart from the status.
 */
#include "terminal/mouse.h"

#include <gtest/gtest.h>

#include "devices/memory_devices.h"
#include "terminal/internal.h"

namespace kavo {
namespace {

struct Press {
  // The starting values of -1 cannot be mistaken for a cell or a status, so an output left
  // unwritten shows up.
  std::int16_t status = -1, button = 0, column = -1, row = -1;
};

Press readPress(Devices& dev, std::int16_t button = 0) {
  Press p;
  // The field goes in as the button asked about and comes back as its number of presses.
  p.button = button;
  mouseReadPress(dev.mouse, p.status, p.button, p.column, p.row);
  return p;
}

TEST(Mouse, withoutDriverNoDriverFunctionIsCalled) {
  TestDevices t;
  t.mouse.present = false;
  t.mouse.holdAt(0, 1, 16, 16);
  EXPECT_FALSE(detail::mouseDriverPresent(t.mouse));
  mouseInit(t.mouse);
  EXPECT_FALSE(t.mouse.driver.mousePresent);
  Press p;
  p.button = 4;
  p.column = 5;
  p.row = 6;
  mouseReadPress(t.mouse, p.status, p.button, p.column, p.row);
  mouseReset(t.mouse);
  EXPECT_EQ(p.status, 0);
  EXPECT_EQ(p.button, 4) << "button, column and row keep their values";
  EXPECT_EQ(p.column, 5);
  EXPECT_EQ(p.row, 6);
  EXPECT_EQ(t.mouse.resetCount, 0);
  EXPECT_EQ(t.mouse.horizontalMax, -1);
  EXPECT_EQ(t.mouse.verticalMax, -1);
  EXPECT_TRUE(t.mouse.queriedButtons.empty());
}

TEST(Mouse, initResetsAndSetsTheRangesOfTheWholeScreen) {
  TestDevices t;
  // A narrow range set beforehand proves that mouseInit replaces it.
  t.mouse.setHorizontalRange(10, 20);
  mouseInit(t.mouse);
  EXPECT_TRUE(t.mouse.driver.mousePresent);
  EXPECT_EQ(t.mouse.resetCount, 1);
  EXPECT_EQ(t.mouse.horizontalMin, 0);
  // 632 is 79 * 8, the left edge of column 80; likewise 192 is 24 * 8 for row 25.
  EXPECT_EQ(t.mouse.horizontalMax, 632);
  EXPECT_EQ(t.mouse.verticalMin, 0);
  EXPECT_EQ(t.mouse.verticalMax, 192);
  mouseReset(t.mouse);
  EXPECT_EQ(t.mouse.resetCount, 2);
}

// A cell is 8 by 8 pixels and counts from 1: 7 / 8 + 1 is 1, 8 / 8 + 1 is 2, and 639 / 8 + 1 is
// 80.
TEST(Mouse, pixelPositionsBecomeTextCells) {
  struct Case {
    int x, y, column, row;
  };
  // clang-format off
  const Case cases[] = {
      {0, 0, 1, 1},       {7, 7, 1, 1},     {8, 8, 2, 2},
      {632, 192, 80, 25}, {639, 199, 80, 25},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    TestDevices t;
    mouseInit(t.mouse);
    t.mouse.holdAt(0, 1, c.x, c.y);
    const Press p = readPress(t.devices);
    EXPECT_EQ(p.status, 1);
    EXPECT_EQ(p.button, 1) << "one press counted";
    EXPECT_EQ(p.column, c.column);
    EXPECT_EQ(p.row, c.row);
  }
}

TEST(Mouse, statusIsWhatIsHeldNowNotWhatWasPressed) {
  TestDevices t;
  mouseInit(t.mouse);
  t.mouse.holdAt(0, 1, 80, 40);
  t.mouse.holdAt(10, 0);
  // At 20 both the press at 0 and the release at 10 have happened. The cell is that of the press:
  // 80 / 8 + 1 = 11 and 40 / 8 + 1 = 6.
  t.time.nowMs = 20;
  const Press p = readPress(t.devices);
  EXPECT_EQ(p.status, 0);
  EXPECT_EQ(p.button, 1) << "the press was counted";
  EXPECT_EQ(p.column, 11);
  EXPECT_EQ(p.row, 6);
}

TEST(Mouse, leftAndRightHeldGiveThree) {
  TestDevices t;
  mouseInit(t.mouse);
  t.mouse.holdAt(0, 1 | 2);
  EXPECT_EQ(readPress(t.devices).status, 3);
}

}  // namespace
}  // namespace kavo
