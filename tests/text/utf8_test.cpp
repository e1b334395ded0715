#include "text/utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kavo {
namespace {

using Kind = Utf8Sequence::Kind;

// Each boundary of the encoding from both sides: the last and first code point of each length,
// the overlong forms, the surrogates, U+10FFFF and U+110000, sequences cut short or broken.
TEST(Utf8, decodesEachBoundaryFromBothSides) {
  struct Case {
    const char* name;
    std::string bytes;
    Kind kind;
    std::size_t length;
    char32_t codePoint;
  };
  // clang-format off
  const Case cases[] = {
      {"U+0000", std::string(1, '\0'), Kind::Character, 1, 0x0000},
      {"U+007F", "\x7F", Kind::Character, 1, 0x007F},
      {"stray continuation 80", "\x80", Kind::Invalid, 1, 0xFFFD},
      {"stray continuation BF", "\xBF" "A", Kind::Invalid, 1, 0xFFFD},
      {"overlong U+0000", "\xC0\x80", Kind::Invalid, 1, 0xFFFD},
      {"overlong U+007F", "\xC1\xBF", Kind::Invalid, 1, 0xFFFD},
      {"U+0080", "\xC2\x80", Kind::Character, 2, 0x0080},
      {"U+07FF", "\xDF\xBF", Kind::Character, 2, 0x07FF},
      {"overlong U+07FF", "\xE0\x9F\xBF", Kind::Invalid, 1, 0xFFFD},
      {"U+0800", "\xE0\xA0\x80", Kind::Character, 3, 0x0800},
      {"U+D7FF", "\xED\x9F\xBF", Kind::Character, 3, 0xD7FF},
      {"U+D800", "\xED\xA0\x80", Kind::Invalid, 1, 0xFFFD},
      {"U+DFFF", "\xED\xBF\xBF", Kind::Invalid, 1, 0xFFFD},
      {"U+E000", "\xEE\x80\x80", Kind::Character, 3, 0xE000},
      {"U+FFFF", "\xEF\xBF\xBF", Kind::Character, 3, 0xFFFF},
      {"overlong U+FFFF", "\xF0\x8F\xBF\xBF", Kind::Invalid, 1, 0xFFFD},
      {"U+10000", "\xF0\x90\x80\x80", Kind::Character, 4, 0x10000},
      {"U+10FFFF", "\xF4\x8F\xBF\xBF", Kind::Character, 4, 0x10FFFF},
      {"U+110000", "\xF4\x90\x80\x80", Kind::Invalid, 1, 0xFFFD},
      {"lead F5", "\xF5\x80\x80\x80", Kind::Invalid, 1, 0xFFFD},
      {"lead FF", "\xFF", Kind::Invalid, 1, 0xFFFD},
      {"the first character only", "é!", Kind::Character, 2, 0x00E9},
      {"two-byte form cut short", "\xC3", Kind::Truncated, 1, 0xFFFD},
      {"three-byte form cut short", "\xE2\x82", Kind::Truncated, 2, 0xFFFD},
      {"four-byte form cut short", "\xF0\x9F\x98", Kind::Truncated, 3, 0xFFFD},
      {"a start cut short must still fit", "\xE0\x80", Kind::Invalid, 1, 0xFFFD},
      {"broken after one byte", "\xC3(", Kind::Invalid, 1, 0xFFFD},
      {"broken after two bytes", "\xE2\x82(", Kind::Invalid, 2, 0xFFFD},
      {"broken after three bytes", "\xF0\x9F\x98" "A", Kind::Invalid, 3, 0xFFFD},
      {"broken by a new lead byte", "\xE2\xC3\xA9", Kind::Invalid, 1, 0xFFFD},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Utf8Sequence seq = decodeUtf8(c.bytes, 0);
    EXPECT_EQ(seq.kind, c.kind);
    EXPECT_EQ(seq.length, c.length);
    EXPECT_EQ(seq.codePoint, c.codePoint);
    EXPECT_EQ(utf8SequenceLength(c.bytes, 0), c.kind == Kind::Character ? c.length : 0);
  }
}

TEST(Utf8, decodesAtAnyPlaceOfTheText) {
  const std::string text = "a\xC3\xA9\xE2\x82";
  EXPECT_EQ(decodeUtf8(text, 1).codePoint, 0xE9u);
  EXPECT_EQ(decodeUtf8(text, 2).kind, Kind::Invalid) << "a continuation byte alone";
  EXPECT_EQ(decodeUtf8(text, 3).kind, Kind::Truncated) << "cut short by the end of the text";
}

TEST(Utf8, encodesEachBoundaryAndNoNonCharacter) {
  struct Case {
    char32_t codePoint;
    std::string bytes;
  };
  const Case cases[] = {
      {0x0000, std::string(1, '\0')}, {0x007F, "\x7F"},
      {0x0080, "\xC2\x80"},           {0x07FF, "\xDF\xBF"},
      {0x0800, "\xE0\xA0\x80"},       {0xD7FF, "\xED\x9F\xBF"},
      {0xD800, "\xEF\xBF\xBD"},       {0xDFFF, "\xEF\xBF\xBD"},
      {0xE000, "\xEE\x80\x80"},       {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},  {0x10FFFF, "\xF4\x8F\xBF\xBF"},
      {0x110000, "\xEF\xBF\xBD"},     {0xFFFFFFFF, "\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<unsigned>(c.codePoint));
    std::string out = "x";
    appendUtf8(out, c.codePoint);
    EXPECT_EQ(out, "x" + c.bytes);
  }
}

// Every character encodes to one sequence that decodes back to it, whole.
TEST(Utf8, everyCharacterMakesTheRoundTrip) {
  int failures = 0;
  for (char32_t c = 0; c <= 0x10FFFF && failures < 10; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    std::string bytes;
    appendUtf8(bytes, c);
    const Utf8Sequence seq = decodeUtf8(bytes, 0);
    if (seq.kind != Kind::Character || seq.length != bytes.size() || seq.codePoint != c) {
      ADD_FAILURE() << std::hex << "U+" << static_cast<unsigned>(c);
      ++failures;
    }
  }
}

// Of all the texts of one to three bytes, a sequence is a character exactly when it is the
// encoding of its code point: no other form is read. The count of each length is the number of
// characters of that length (U+0800 to U+FFFF less the 2,048 surrogates).
TEST(Utf8, noOtherFormOfUpToThreeBytesIsACharacter) {
  std::vector<long> characters(4, 0);
  int failures = 0;
  for (std::uint32_t n = 0; n < (1u << 24) && failures < 10; ++n) {
    const char bytes[3] = {static_cast<char>(n >> 16), static_cast<char>(n >> 8),
                           static_cast<char>(n)};
    const Utf8Sequence seq = decodeUtf8(std::string_view(bytes, 3), 0);
    if (seq.kind != Kind::Character) continue;
    std::string encoded;
    appendUtf8(encoded, seq.codePoint);
    if (encoded != std::string_view(bytes, seq.length)) {
      ADD_FAILURE() << "read as a character: " << std::hex << n;
      ++failures;
    }
    if (seq.length == 3) ++characters[3];
    // The shorter ones once per value of the bytes after them.
    if (seq.length == 2 && (n & 0xFF) == 0) ++characters[2];
    if (seq.length == 1 && (n & 0xFFFF) == 0) ++characters[1];
  }
  EXPECT_EQ(characters[1], 0x80);
  EXPECT_EQ(characters[2], 0x800 - 0x80);
  EXPECT_EQ(characters[3], 0x10000 - 0x800 - 0x800);
}

// The reading of a whole text: each byte that begins no character stands for one U+FFFD.
TEST(Utf8, nextCodePointPassesABadByteAlone) {
  const std::string text = "a\xC0\xAF\xE2\x82(\xF4\x8F\xBF\xBF\xE2\x82";
  std::vector<char32_t> read;
  for (std::size_t i = 0; i < text.size();) read.push_back(nextCodePoint(text, i));
  EXPECT_EQ(read, (std::vector<char32_t>{'a', 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, '(', 0x10FFFF, 0xFFFD,
                                         0xFFFD}));
}

}  // namespace
}  // namespace kavo
