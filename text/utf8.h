// UTF-8, strictly: the one decoder and encoder of the program. Overlong forms, surrogates
// (U+D800 to U+DFFF) and code points past U+10FFFF are no characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kavo {

// What the bytes at one place of a text hold.
struct Utf8Sequence {
  enum class Kind {
    Character,  // a valid sequence of length bytes
    Truncated,  // a valid start that the text ends in: length bytes, all there are
    Invalid,    // length bytes (at least one) that no valid sequence starts with
  };
  Kind kind;
  std::size_t length;
  char32_t codePoint;  // of a Character; U+FFFD otherwise
};

// The sequence at text[i], i < text.size(). An invalid one is as long as its bytes that could
// still begin a character: a stray byte alone, "\xE2\x82(" two bytes.
Utf8Sequence decodeUtf8(std::string_view text, std::size_t i);

// The length of the valid UTF-8 sequence at s[i], or 0 when there is none.
std::size_t utf8SequenceLength(std::string_view s, std::size_t i);

// Decodes the UTF-8 sequence at text[i] and moves i past it; a byte that begins no valid
// sequence gives U+FFFD and is passed alone.
char32_t nextCodePoint(std::string_view text, std::size_t& i);

// Appends the UTF-8 form of a code point; one that is no character (a surrogate, past
// U+10FFFF) is written as U+FFFD.
void appendUtf8(std::string& out, char32_t c);

}  // namespace kavo
