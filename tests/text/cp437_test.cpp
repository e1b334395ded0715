#include "text/cp437.h"

#include <gtest/gtest.h>

namespace kavo {
namespace {

// A file's text: the upper half as its characters, the control codes of a text file as they
// are (where the screen shows them as glyphs), and back to the same bytes.
TEST(Cp437, fileTextAsUtf8) {
  const std::pair<std::string, std::string> cases[] = {
      {"\xC4\xC4-", "──-"},
      {"32 \x8Ame jour de l'ann\x82"
       "e",
       "32 ème jour de l'année"},
      {"a\tb\x7F", "a\tb\x7F"},
      {"\x01\x1A", "\x01\x1A"},
      {"\xB0\xDB\xE1\xFF", "░█ß\u00A0"},
  };
  for (const auto& [bytes, utf8] : cases) {
    SCOPED_TRACE(utf8);
    EXPECT_EQ(cp437TextToUtf8(bytes), utf8);
    EXPECT_EQ(cp437(utf8), bytes);
  }
  EXPECT_EQ(cp437ToUtf8("a\tb"), "a○b");  // the screen's glyph, for comparison
}

// Every byte of the upper half has a character that comes back to it.
TEST(Cp437, everyUpperByteGoesToUtf8AndBack) {
  for (int b = 0x80; b <= 0xFF; ++b) {
    const std::string byte(1, static_cast<char>(b));
    EXPECT_EQ(cp437(cp437TextToUtf8(byte)), byte) << b;
  }
}

// The way back from a glyph: every byte but 00h and the ASCII ones from the glyph it shows, the
// ASCII characters as they are, and a character code page 437 lacks as none.
TEST(Cp437, everyGlyphComesBackToItsByte) {
  for (int b = 1; b <= 0xFF; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    EXPECT_EQ(codePointToCp437(cp437ToCodePoint(byte)), byte) << b;
  }
  EXPECT_EQ(codePointToCp437(U' '), 0x20) << "the blank, not the glyph of 00h";
  for (const char32_t none : {U'€', U'œ', U'\u00B8', U'\U0001F600'})
    EXPECT_EQ(codePointToCp437(none), std::nullopt) << static_cast<unsigned>(none);
}

}  // namespace
}  // namespace kavo
