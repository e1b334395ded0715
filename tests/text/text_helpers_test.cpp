/*
 * Pins down the edge cases of trimming, upper-casing and number conversion on byte strings.
 * Malformed numbers are expected to give 0 rather than an error.
 */
#include "text/text_helpers.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "support/temp_dir.h"

namespace kavo {
namespace {

TEST(TextHelpers, trimsBlanksOnlyAtTheirEnd) {
  const std::string text = "   a b  ";
  EXPECT_EQ(trimLeft(text), "a b  ");
  EXPECT_EQ(trimRight(text), "   a b");
  EXPECT_EQ(trim(text), "a b");
  for (const char* empty : {"", "    "}) {
    EXPECT_EQ(trimLeft(empty), "");
    EXPECT_EQ(trimRight(empty), "");
  }
  EXPECT_EQ(trim("\ta\t"), "\ta\t") << "a tab is no blank";
}

TEST(TextHelpers, upperCaseLeavesAccentedLettersAlone) {
  EXPECT_EQ(upperCase("/setup"), "/SETUP");
  // The literal is split because a hex escape takes every hex digit after it: the e would join
  // \x82.
  EXPECT_EQ(upperCase("Ann\x82"
                      "e"),
            "ANN\x82"
            "E");  // Année: é (82h) stays
}

TEST(TextHelpers, textToIntegerTable) {
  // A value that fits 32 bits keeps its low 16, read as signed: 70000 - 65536 = 4464, and
  // 2147483647 (7FFFFFFFh) gives FFFFh, or -1. One more, 2147483648, no longer fits and gives 0.
  struct Case {
    const char* text;
    std::int16_t value;
  };
  // clang-format off
  const Case cases[] = {
      {"07", 7},     {" 12 ", 12},   {"12.9", 12},       {"-5", -5},       {"+5", 5},
      {"$1F", 31},   {"1a", 0},      {"", 0},            {"   ", 0},        {".", 0},
      {".5", 0},     {"2147483648", 0}, {"2147483647", -1}, {"70000", 4464}, {"40000", -25536},
      {"-$1", -1},   {"$FFFFFFFF", -1}, {"$123456789", 0}, {"$", 0},         {"- 5", 0},
      {"+", 0},      {"1 2", 0},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(textToInteger(c.text), c.value) << "[" << c.text << "]";
}

TEST(TextHelpers, integerToTextRightAligns) {
  EXPECT_EQ(integerToText(5, 2), " 5");
  EXPECT_EQ(integerToText(12, 2), "12");
  // The width is a minimum: longer numbers are not cut.
  EXPECT_EQ(integerToText(123, 2), "123");
  EXPECT_EQ(integerToText(-7, 3), " -7");
  EXPECT_EQ(integerToText(0, 0), "0");
  // Written as a subtraction because 2147483648 does not fit a 32-bit int.
  EXPECT_EQ(integerToText(-2147483647 - 1, 0), "-2147483648");
}

}  // namespace
}  // namespace kavo
