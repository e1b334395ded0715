/*
 * Checks the way from locale settings to a character set, and from a byte to a character in that
 * set. One test picks the locale name out of three candidates, the next maps names and codeset
 * names to a set, and the last decodes single bytes and writes characters back.
 */
#include "terminal/charset.h"

#include <gtest/gtest.h>

#include "text/cp437.h"

namespace kavo {
namespace {

// The candidates are tried from left to right; null and empty are both passed over, and with none
// left the result is an empty string.
TEST(Charset, theLocaleInForceIsTheFirstVariableSet) {
  EXPECT_EQ(localeInForce("fr_FR.UTF-8", "C", "C"), "fr_FR.UTF-8");
  EXPECT_EQ(localeInForce("", "fr_FR.ISO-8859-1", "C"), "fr_FR.ISO-8859-1") << "empty is unset";
  EXPECT_EQ(localeInForce(nullptr, nullptr, "de_DE.UTF-8"), "de_DE.UTF-8");
  EXPECT_EQ(localeInForce(nullptr, "", nullptr), "");
}

// Case and hyphens in the codeset do not matter, nor does a modifier after @. A codeset outside
// the known ones, such as KOI8-R, falls back to Ascii, while a name without a codeset, such as
// fr_FR, gives nullopt: the name alone does not decide.
TEST(Charset, theLocaleNameGivesTheSet) {
  struct Case {
    const char* name;
    std::optional<Charset> set;
  };
  // clang-format off
  const Case cases[] = {
      {"fr_FR.UTF-8",            Charset::Utf8},
      {"C.utf8",                 Charset::Utf8},
      {"en_US.UTF-8@latin",      Charset::Utf8},
      {"fr_FR.ISO-8859-1",       Charset::Latin1},
      {"fr_FR.iso88591",         Charset::Latin1},
      {"fr_FR.ISO8859-15",       Charset::Latin9},
      {"de_DE.iso885915@euro",   Charset::Latin9},
      {"ru_RU.KOI8-R",           Charset::Ascii},
      {"C",                      Charset::Ascii},
      {"POSIX",                  Charset::Ascii},
      {"",                       Charset::Ascii},
      {"fr_FR",                  std::nullopt},
      {"fr_FR@euro",             std::nullopt},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(charsetOfLocaleName(c.name), c.set);
  }
  EXPECT_EQ(charsetOfCodeset("ANSI_X3.4-1968"), Charset::Ascii) << "what the C library says for C";
  EXPECT_EQ(charsetOfCodeset("ISO-8859-15"), Charset::Latin9);
}

TEST(Charset, eightBitBytesAndTheirCharacters) {
  EXPECT_EQ(characterOfByte(0xE8, Charset::Latin1), U'è');
  EXPECT_EQ(characterOfByte(0xA4, Charset::Latin1), U'¤');
  EXPECT_EQ(characterOfByte(0xA4, Charset::Latin9), U'€');
  EXPECT_EQ(characterOfByte(0xBD, Charset::Latin9), U'œ');
  EXPECT_EQ(characterOfByte(0x41, Charset::Ascii), U'A');
  // 80h to 9Fh are control codes in both ISO sets, so they give no character.
  for (int b = 0x80; b < 0xA0; ++b) {
    EXPECT_FALSE(characterOfByte(static_cast<std::uint8_t>(b), Charset::Latin1)) << b;
    EXPECT_FALSE(characterOfByte(static_cast<std::uint8_t>(b), Charset::Latin9)) << b;
  }
  EXPECT_FALSE(characterOfByte(0xE8, Charset::Ascii));
  // What a set shows, it reads back: every Latin-9 byte from A0h up, shown and decoded.
  for (int b = 0xA0; b <= 0xFF; ++b) {
    const std::optional<char32_t> c =
        characterOfByte(static_cast<std::uint8_t>(b), Charset::Latin9);
    // ASSERT stops the test here, since *c below needs a value.
    ASSERT_TRUE(c);
    std::string shown;
    appendShown(shown, *c, Charset::Latin9);
    EXPECT_EQ(shown, std::string(1, static_cast<char>(b))) << b;
  }
}

}  // namespace
}  // namespace kavo
