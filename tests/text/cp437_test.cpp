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

}  // namespace
}  // namespace kavo
