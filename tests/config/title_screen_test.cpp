/*
 * Checks the title screen as a whole and the two shapes drawn by drawDiamond and drawNotchedFrame.
 * The whole screen runs on simulated time and typed keys: without a key it stops at its prompt
 * with the animation complete, and with one it clears the screen and returns. The shapes are drawn
 * alone on a blank console and checked cell by cell.
 */
#include "config/title_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/internal.h"
#include "devices/memory_devices.h"
#include "support/golden.h"
#include "support/run_end.h"

namespace kavo {
namespace {

using namespace detail;

using test::RunEnd;

TEST(TitleScreen, goldenAfterItsAnimation) {
  TestDevices t;
  // No key is typed, so the run ends at the prompt, after the last step of the animation; the
  // clock then reads 630 + 720 + 250 = 1600 ms.
  EXPECT_EQ(test::runOnKeys(t.console, [&] { showTitleScreen(t.devices); }), RunEnd::KeysRanOut);
  EXPECT_TRUE(test::matchesGolden(t.console.screen, "title_screen"));
  // The dot falls over 7 rows and the diamond grows in 8 steps of 90 ms, then 250 ms more.
  EXPECT_EQ(t.time.nowMs, 7 * 90 + 8 * 90 + 250);
  EXPECT_EQ(t.console.screen.at(29, 24).attribute, 0x8E) << "blinking prompt";
}

TEST(TitleScreen, aKeyClearsItAndLeavesYellow) {
  TestDevices t;
  t.console.typeCodes({'x'});
  ASSERT_EQ(test::runOnKeys(t.console, [&] { showTitleScreen(t.devices); }), RunEnd::Finished);
  for (int row = 1; row <= ScreenRows; ++row)
    EXPECT_EQ(rowText(t.console.screen, row), std::string(80, ' '));
  EXPECT_EQ(t.console.screen.attribute & 0x8F, 14) << "steady yellow";
}

TEST(TitleScreen, diamondSizes) {
  for (int n = 1; n <= 8; ++n) {
    SCOPED_TRACE(n);
    TestDevices t;
    drawDiamond(t.devices.console, n, '*');
    int cells = 0;
    for (int row = 1; row <= ScreenRows; ++row) {
      for (int column = 1; column <= ScreenColumns; ++column)
        cells += t.console.screen.at(column, row).ch == '*';
    }
    // The formula would give 0 for size 1, which is a single cell. Size 3 has 8 cells, with its
    // tips at rows 6 and 10 and at columns 36 and 44.
    EXPECT_EQ(cells, n == 1 ? 1 : 4 * (n - 1)) << "an outline, two columns per row of slope";
    EXPECT_EQ(t.console.screen.at(40, 9 - n).ch, '*') << "top";
    EXPECT_EQ(t.console.screen.at(40, 7 + n).ch, '*') << "bottom";
    EXPECT_EQ(t.console.screen.at(40 - 2 * (n - 1), 8).ch, '*') << "left";
    EXPECT_EQ(t.console.screen.at(40 + 2 * (n - 1), 8).ch, '*') << "right";
  }
  TestDevices t;
  drawDiamond(t.devices.console, 0, '*');
  EXPECT_EQ(rowText(t.console.screen, 8), std::string(80, ' ')) << "size 0 draws nothing";
}

TEST(TitleScreen, notchedFrame) {
  TestDevices t;
  drawNotchedFrame(t.devices.console, 1, 1, 6, 5);
  // The four corner cells stay blank: the top and bottom edges span columns 2 to 5 only, and the
  // sides rows 2 to 4.
  const std::vector<std::string> expected{" ╔══╗ ", "╔╝  ╚╗", "║    ║", "╚╗  ╔╝", " ╚══╝ "};
  for (int row = 1; row <= 5; ++row)
    EXPECT_EQ(test::glyphsAt(t.console.screen, 1, row, 6), expected[row - 1]) << row;
}

}  // namespace
}  // namespace kavo
