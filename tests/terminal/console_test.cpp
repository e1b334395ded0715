/*
 * Drives the console functions against an in-memory console and reads the result back from its
 * screen: the attribute byte, the cells, the cursor place and the keys. Colour and background
 * calls change only the current attribute, which a later write or clear puts into cells, so the
 * tests set colours first and write afterwards. Key codes are queued before the readers run, some
 * of them for a later moment, because joining two codes into one key depends on what is already
 * waiting.
 */
#include "terminal/console.h"

#include <gtest/gtest.h>

#include <vector>

#include "devices/memory_devices.h"

namespace kavo {
namespace {

struct ConsoleTest : ::testing::Test {
  TestDevices dev;
  // Bound to a member of dev, so dev must stay declared above it. The test framework builds a new
  // fixture for each test, so no attribute or queued key carries over.
  MemoryConsole& con = dev.console;
};

// The low four bits of n are the colour and 16 or more adds blink: 142 is 8 * 16 + 14, so it gives
// 14 with blink, and 31 gives 15 with blink.
TEST_F(ConsoleTest, textColourSetsBlinkFromSixteenUp) {
  struct Case {
    int n;
    int foreground;
    bool blink;
  };
  // clang-format off
  const Case cases[] = {
      {0, 0, false}, {7, 7, false}, {14, 14, false}, {15, 15, false},
      {16, 0, true}, {31, 15, true}, {142, 14, true},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    setTextBackground(con, 1);
    setTextColour(con, c.n);
    const std::uint8_t a = con.screen.attribute;
    EXPECT_EQ(a & 0x0F, c.foreground);
    EXPECT_EQ((a & BlinkBit) != 0, c.blink);
    EXPECT_EQ((a >> 4) & 7, 1) << "the background is kept";
  }
}

TEST_F(ConsoleTest, blinkingYellowThenSteadyYellow) {
  setTextBackground(con, 0);
  gotoXY(con, 1, 1);
  setTextColour(con, 142);
  writeText(con, "A");
  setTextColour(con, 14);
  writeText(con, "B");
  // The attribute is stored with the cell when it is written, so A goes on blinking after the
  // colour has changed.
  EXPECT_EQ(con.screen.at(1, 1), (Cell{'A', BlinkBit | 14}));
  EXPECT_EQ(con.screen.at(2, 1), (Cell{'B', 14}));
}

TEST_F(ConsoleTest, textBackgroundTakesModuloEight) {
  for (const auto& [n, background] : {std::pair{0, 0}, {7, 7}, {8, 0}, {9, 1}, {15, 7}}) {
    SCOPED_TRACE(n);
    setTextColour(con, 142);
    setTextBackground(con, n);
    EXPECT_EQ((con.screen.attribute >> 4) & 7, background);
    // 0x8F masks out just the three background bits, 4 to 6.
    EXPECT_EQ(con.screen.attribute & 0x8F, BlinkBit | 14) << "foreground and blink are kept";
  }
}

TEST_F(ConsoleTest, clearScreenBlanksInTheCurrentAttributeAndHomesTheCursor) {
  gotoXY(con, 40, 12);
  writeText(con, "x");
  setTextColour(con, 15);
  setTextBackground(con, 1);
  clearScreen(con);
  EXPECT_EQ(whereX(con), 1);
  EXPECT_EQ(whereY(con), 1);
  // 0x1F is background 1 with foreground 15. A wrong cell ends the test at once instead of
  // reporting up to 2000 cells.
  for (int row = 1; row <= ScreenRows; ++row)
    for (int column = 1; column <= ScreenColumns; ++column)
      ASSERT_EQ(con.screen.at(column, row), (Cell{' ', 0x1F})) << column << "," << row;
}

TEST_F(ConsoleTest, writingIntoColumn80WrapsToTheNextRow) {
  clearScreen(con);
  gotoXY(con, 79, 3);
  writeText(con, "abc");
  EXPECT_EQ(con.screen.at(79, 3).ch, 'a');
  EXPECT_EQ(con.screen.at(80, 3).ch, 'b');
  EXPECT_EQ(con.screen.at(1, 4).ch, 'c');
  EXPECT_EQ(whereX(con), 2);
  EXPECT_EQ(whereY(con), 4);
}

TEST_F(ConsoleTest, theLastRowNeverScrolls) {
  clearScreen(con);
  writeText(con, "top");
  gotoXY(con, 80, 25);
  writeChar(con, 'z');
  // Filling the last cell takes the cursor to column 1 of the same row; a scroll would have moved
  // "top" off row 1.
  EXPECT_EQ(con.screen.at(80, 25).ch, 'z');
  EXPECT_EQ(whereX(con), 1);
  EXPECT_EQ(whereY(con), 25);
  writeLine(con);
  EXPECT_EQ(whereY(con), 25);
  EXPECT_EQ(rowText(con.screen, 1).substr(0, 3), "top");
}

TEST_F(ConsoleTest, writeLineGoesToColumnOneOfTheNextRow) {
  gotoXY(con, 30, 7);
  writeLine(con);
  EXPECT_EQ(whereX(con), 1);
  EXPECT_EQ(whereY(con), 8);
}

TEST_F(ConsoleTest, gotoXYOutsideTheScreenIsIgnored) {
  struct Case {
    const char* name;
    int column, row;
  };
  // clang-format off
  const Case outside[] = {
      {"column 0", 0, 5},  {"column 81", 81, 5}, {"row 0", 5, 0},
      {"row 26", 5, 26},   {"negative", -1, -1},
  };
  // clang-format on
  for (const Case& c : outside) {
    SCOPED_TRACE(c.name);
    // A known valid place first, so that an ignored call can be told from one that moved the
    // cursor.
    gotoXY(con, 10, 11);
    gotoXY(con, c.column, c.row);
    EXPECT_EQ(whereX(con), 10);
    EXPECT_EQ(whereY(con), 11);
  }
  gotoXY(con, 80, 25);
  EXPECT_EQ(whereX(con), 80);
  EXPECT_EQ(whereY(con), 25);
}

TEST_F(ConsoleTest, rightArrowThroughTheTwoReaders) {
  con.typeCodes({0, 77, 0, 77, 27});
  // This reader turns the leading 0 into 27, while nextKeyCode hands it over as it is.
  EXPECT_EQ(readDeviceKey(con), 27);
  EXPECT_EQ(readDeviceKey(con), 77);
  EXPECT_EQ(con.nextKeyCode(), 0);
  EXPECT_EQ(con.nextKeyCode(), 77);
  EXPECT_EQ(readDeviceKey(con), 27) << "a lone Esc";
  EXPECT_FALSE(keyWaiting(con));
}

TEST(ReadKey, joinsA27AndTheCodeWaitingAfterIt) {
  struct Case {
    const char* name;
    std::vector<int> atOnce;
    std::vector<int> later;  // a second later, so that what comes before it stands alone
    // The flag is true for a code joined to the one before it. Just one code is joined: 27, 0, 80
    // gives 0 as joined and leaves 80 as a key of its own.
    std::vector<Key> keys;
  };
  // clang-format off
  const Case cases[] = {
      {"a character",                       {'a'},       {},    {{'a', false}}},
      {"the console's 0 and a scan code",   {0, 77},     {},    {{77, true}}},
      {"a 27 and a code at once",           {27, 'x'},   {},    {{'x', true}}},
      {"a 27 alone is Esc",                 {27},        {'x'}, {{27, false}, {'x', false}}},
      {"a lone 0 is Esc too",               {0},         {'x'}, {{27, false}, {'x', false}}},
      {"the code after the 27 as it comes", {27, 0, 80}, {},    {{0, true}, {80, false}}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDevices t;
    t.console.typeCodes(c.atOnce);
    if (!c.later.empty()) t.console.typeCodesAt(1000, c.later);
    std::vector<Key> read;
    while (t.console.keysLeft() > 0) read.push_back(readKey(t.console));
    EXPECT_EQ(read, c.keys);
  }
}

}  // namespace
}  // namespace kavo
