/*
 * Drives the mouse driver's state directly with presses, releases and ranges in pixels, then reads
 * it back through takeMousePressInfo. The held buttons describe the present, while press counts
 * add up per button until a query takes them.
 */
#include "terminal/mouse_driver.h"

#include <gtest/gtest.h>

namespace kavo {
namespace {

// Presses and releases name buttons by these bits, which can be combined; queries use the numbers
// 0, 1 and 2 instead.
constexpr int Left = 1, Right = 2, Middle = 4;

TEST(MouseDriver, pressesAreCountedPerButtonAndTakenByTheQuery) {
  MouseDriverState m;
  pressMouseButtons(m, Left, 16, 8);
  releaseMouseButtons(m, Left);
  // One call with two bits counts a press for both buttons, which brings the left one to two.
  pressMouseButtons(m, Left | Right, 24, 32);
  MousePressInfo left = takeMousePressInfo(m, 0);
  EXPECT_EQ(left.buttonsHeld, Left | Right);
  EXPECT_EQ(left.pressCount, 2);
  EXPECT_EQ(left.x, 24) << "the place of the last press";
  EXPECT_EQ(left.y, 32);
  EXPECT_EQ(takeMousePressInfo(m, 0).pressCount, 0) << "the count starts again";
  EXPECT_EQ(takeMousePressInfo(m, 1).pressCount, 1) << "the right button keeps its own";
  EXPECT_EQ(takeMousePressInfo(m, 2).pressCount, 0);
  releaseMouseButtons(m, Left | Right | Middle);  // an X10 release names all three
  EXPECT_EQ(takeMousePressInfo(m, 0).buttonsHeld, 0);
}

TEST(MouseDriver, aPressIsKeptInTheRanges) {
  struct Case {
    const char* name;
    int minX, maxX, minY, maxY;
    int x, y, expectedX, expectedY;
  };
  // clang-format off
  const Case cases[] = {
      {"inside",              0, 632, 0, 192, 100, 50, 100, 50},
      {"beyond the far edge", 0, 632, 0, 192, 800, 400, 632, 192},
      {"before the near edge", 16, 632, 8, 192, 0, 0, 16, 8},
      {"bounds the other way round", 632, 0, 192, 0, 800, 400, 632, 192},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MouseDriverState m;
    // In the last row the bounds arrive as 632, 0 and must act like 0, 632, so x = 800 still ends
    // at 632.
    setMouseHorizontalRange(m, c.minX, c.maxX);
    setMouseVerticalRange(m, c.minY, c.maxY);
    pressMouseButtons(m, Middle, c.x, c.y);
    const MousePressInfo info = takeMousePressInfo(m, 2);
    EXPECT_EQ(info.x, c.expectedX);
    EXPECT_EQ(info.y, c.expectedY);
  }
}

TEST(MouseDriver, resetForgetsEverythingButThePresentFlag) {
  MouseDriverState m;
  m.mousePresent = true;
  setMouseHorizontalRange(m, 10, 20);
  pressMouseButtons(m, Left, 15, 15);
  resetMouseDriver(m);
  EXPECT_TRUE(m.mousePresent);
  const MousePressInfo info = takeMousePressInfo(m, 0);
  EXPECT_EQ(info.buttonsHeld, 0);
  EXPECT_EQ(info.pressCount, 0);
  // The far edges are those of 640 by 200 pixels, counted from 0.
  EXPECT_EQ(m.maxX, 639) << "the range of the whole screen";
  EXPECT_EQ(m.maxY, 199);
}

TEST(MouseDriver, aButtonNumberBeyondTheThreeGivesOnlyTheHeldButtons) {
  MouseDriverState m;
  pressMouseButtons(m, Left, 8, 8);
  // 5 names no button, so the query must leave the left button's count alone.
  const MousePressInfo info = takeMousePressInfo(m, 5);
  EXPECT_EQ(info.buttonsHeld, Left);
  EXPECT_EQ(info.pressCount, 0);
  EXPECT_EQ(takeMousePressInfo(m, 0).pressCount, 1) << "no count was taken";
}

}  // namespace
}  // namespace kavo
