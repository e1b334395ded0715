/*
 * Converts between UTF-8 bytes and code points, one character at a time. decodeUtf8 alone judges
 * the bytes; utf8SequenceLength and nextCodePoint call it and differ in how they answer malformed
 * input, the one with 0, the other with U+FFFD and a step of one byte.
 */
#include "text/utf8.h"

namespace kavo {

Utf8Sequence decodeUtf8(std::string_view text, std::size_t i) {
  constexpr char32_t Replacement = 0xFFFD;
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {Utf8Sequence::Kind::Character, 1, lead};
  // The second byte's range shuts out the overlong forms (E0, F0), the surrogates (ED) and
  // what lies past U+10FFFF (F4); C0, C1 and F5 to FF begin nothing.
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {Utf8Sequence::Kind::Invalid, 1, Replacement};
  }
  // The mask keeps the lead's payload bits. For E2 82 AC it is 0Fh and leaves 2; the next bytes
  // make that 82h, then 20ACh.
  char32_t c = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    // Tested before byte k is read, which keeps the access inside the text.
    if (i + k == text.size()) return {Utf8Sequence::Kind::Truncated, k, Replacement};
    const unsigned char b = byte(k);
    const bool fits = k == 1 ? b >= low && b <= high : (b & 0xC0) == 0x80;
    // The byte that does not fit is left out of the length, since it may begin the next character.
    if (!fits) return {Utf8Sequence::Kind::Invalid, k, Replacement};
    c = (c << 6) | (b & 0x3F);
  }
  return {Utf8Sequence::Kind::Character, length, c};
}

std::size_t utf8SequenceLength(std::string_view s, std::size_t i) {
  const Utf8Sequence seq = decodeUtf8(s, i);
  return seq.kind == Utf8Sequence::Kind::Character ? seq.length : 0;
}

char32_t nextCodePoint(std::string_view text, std::size_t& i) {
  const Utf8Sequence seq = decodeUtf8(text, i);
  // The step is at least one byte, so a loop over the text ends.
  i += seq.kind == Utf8Sequence::Kind::Character ? seq.length : 1;
  return seq.codePoint;
}

void appendUtf8(std::string& out, char32_t c) {
  // Replaced before the length is chosen, so U+FFFD is written by the three-byte branch.
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace kavo
