#include "text/transliteration.h"

#include <gtest/gtest.h>

#include "text/cp437.h"
#include "text/utf8.h"

namespace kavo {
namespace {

// Typed characters that code page 437 lacks, and some it has.
TEST(Transliteration, typedCharactersThatCodePage437Lacks) {
  struct Case {
    const char* typed;  // one character, UTF-8
    std::optional<std::string> cp437;
  };
  // clang-format off
  const Case cases[] = {
      {"œ", "oe"},       {"Œ", "OE"},
      {"’", "'"},        {"‘", "'"},         {"‚", "'"},     {"′", "'"},
      {"“", "\""},       {"”", "\""},        {"„", "\""},
      {"–", "-"},        {"—", "-"},
      {"€", "EUR"},      {"…", "..."},       {"×", "x"},
      {"\u00A0", " "},   {"\u202F", " "},
      {"ő", "o"},        {"ş", "s"},         {"Ș", "S"},     {"ț", "t"},     {"Ł", "L"},
      {"ø", "o"},        {"ã", "a"},         {"Ý", "Y"},     {"ệ", "e"},     {"ĳ", "ij"},
      {"\u0301", ""},    // a combining acute accent: the letter before it stands for both
      // what code page 437 has stays as it is
      {"«", cp437("«")}, {"»", cp437("»")},  {"æ", cp437("æ")}, {"Æ", cp437("Æ")}, {"ß", cp437("ß")},
      {"é", cp437("é")}, {"è", cp437("è")},  {"ç", cp437("ç")}, {"Ç", cp437("Ç")}, {"ü", cp437("ü")},
      {"─", cp437("─")}, {"x", "x"},
      // no look-alike
      {"中", std::nullopt}, {"☺", std::nullopt}, {"¤", std::nullopt}, {"Þ", "TH"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::string_view text = c.typed;
    std::size_t end = 0;
    const char32_t codePoint = nextCodePoint(text, end);
    ASSERT_EQ(end, text.size()) << "one character";
    EXPECT_EQ(typedAsCp437(codePoint), c.cp437);
  }
}

// Hand-written UTF-8 lines of the settings file: each character as it would be typed, and a
// glyph of the control range kept, as the screen shows it.
TEST(Transliteration, utf8TextAsCodePage437) {
  EXPECT_EQ(cp437Transliterated("Réveillon de Noël"), cp437("Réveillon de Noël"));
  EXPECT_EQ(cp437Transliterated("ma sœur, 5 €, l’été…"), cp437("ma soeur, 5 EUR, l'été..."));
  EXPECT_EQ(cp437Transliterated("\u263A"), "\x01") << "☺ keeps its glyph";
  EXPECT_EQ(cp437Transliterated("a\u4E2Db"), "a?b") << "no look-alike: shown as missing";
  EXPECT_EQ(cp437Transliterated("f\U0001F382te"), "f?te") << "an emoji is one \"?\"";
}

}  // namespace
}  // namespace kavo
