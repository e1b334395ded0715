/*
 * Cuts, trims and converts byte strings, and reads numbers out of them without throwing on
 * malformed input. The functions share no state and can be called in any order. The integer path
 * trims its text, parses it to 32 bits and keeps the low 16; the real path checks the grammar
 * itself first, to report where a text goes wrong, and only then lets the library convert it.
 */
#include "text/text_helpers.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace kavo {
namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reads the whole text as a signed 32-bit integer; false when it is not one.
bool readInteger32(std::string_view s, std::int32_t& result) {
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i < s.size() && s[i] == '$') {
    ++i;
    const std::size_t digits = s.size() - i;
    // Eight digits fill the 32-bit pattern exactly, so the shifts below lose nothing; leading
    // zeros count towards the eight.
    if (digits == 0 || digits > 8) return false;
    std::uint32_t pattern = 0;
    for (; i < s.size(); ++i) {
      const int d = hexDigit(s[i]);
      if (d < 0) return false;
      pattern = pattern << 4 | static_cast<std::uint32_t>(d);
    }
    // Unsigned negation wraps, so -$1 becomes $FFFFFFFF and is stored as -1.
    if (negative) pattern = 0u - pattern;
    result = static_cast<std::int32_t>(pattern);
    return true;
  }
  if (i == s.size()) return false;
  std::int64_t magnitude = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    magnitude = magnitude * 10 + (s[i] - '0');
    // Checked after each digit, so the 64-bit magnitude cannot overflow however long the text is.
    // The limit ignores the sign: -2147483648 is refused in decimal, though $80000000 is accepted.
    if (magnitude > 2147483647) return false;
  }
  result = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  return true;
}

// True when a number out of the range of a real (grammar checked) is too small rather than too
// large: strtod gives 0 or a subnormal for it, and HUGE_VAL for a large one.
bool tinyNumber(std::string_view number) {
  // The copy supplies the terminating zero that strtod needs and a view does not promise.
  return std::fabs(std::strtod(std::string(number).c_str(), nullptr)) < 1.0;
}

}  // namespace

std::string_view characters(std::string_view text, std::size_t first, std::size_t count) {
  // substr throws when first is past the end; a count that reaches too far is merely clipped. The
  // result points into the caller's text and must not outlive it.
  if (first >= text.size()) return {};
  return text.substr(first, count);
}

std::string cutTo(std::string_view text, std::size_t capacity) {
  return std::string(text.substr(0, capacity));
}

std::string trimLeft(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string trimRight(std::string_view text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

// The temporary from trimRight lives until trimLeft has copied its part out.
std::string trim(std::string_view text) { return trimLeft(trimRight(text)); }

std::string upperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

RealReading readReal(std::string_view text) {
  std::size_t i = 0;
  const auto digitsFrom = [&](std::size_t from) {
    std::size_t j = from;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
    return j;
  };
  const auto failAt = [](std::size_t index) {
    return RealReading{std::nullopt, static_cast<int>(index + 1)};
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t j = digitsFrom(i);
  if (j == i) return failAt(i);
  i = j;
  // Digits after the point may be missing, so "1." passes, but ".5" already failed at position 1.
  if (i < text.size() && text[i] == '.') i = digitsFrom(i + 1);
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    j = digitsFrom(i);
    // An exponent needs a digit: "1.5e" stops at index 4 and reports position 5.
    if (j == i) return failAt(i);
    i = j;
  }
  if (i < text.size()) return failAt(i);
  // from_chars takes no "+" sign; the grammar above has been checked already.
  const std::string_view number = text.starts_with('+') ? text.substr(1) : text;
  double parsed = 0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), parsed);
  // A value too small for a real is 0; one too large is no number.
  const bool underflow = result.ec == std::errc::result_out_of_range && tinyNumber(number);
  if (underflow) parsed = 0;
  if ((result.ec != std::errc{} && !underflow) || !std::isfinite(parsed))
    return failAt(text.size());
  return {parsed, 0};
}

std::optional<int> readDigits(std::string_view text, std::size_t fewest, std::size_t most) {
  if (text.size() < fewest || text.size() > most) return std::nullopt;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    // Cannot overflow an int while most is at most 9.
    value = value * 10 + (c - '0');
  }
  return value;
}

std::int16_t textToInteger(std::string_view text) {
  const std::size_t point = text.find('.');
  const std::string s = trim(text.substr(0, point));
  std::int32_t value = 0;
  if (s.empty() || !readInteger32(s, value)) return 0;
  // Keeps the low 16 bits, so larger values wrap instead of failing: "40000" gives -25536 and
  // "$FFFF" gives -1.
  return static_cast<std::int16_t>(
      static_cast<std::uint16_t>(static_cast<std::uint32_t>(value) & 0xFFFF));
}

std::string integerToText(std::int32_t value, std::uint8_t width) {
  std::string digits = std::to_string(value);
  // Pads only; a number longer than width stays whole. The sign counts, so -5 in width 4 gets two
  // blanks.
  if (digits.size() < width) digits.insert(0, width - digits.size(), ' ');
  return digits;
}

std::string controlsMarked(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // Where char is signed, bytes from 0x80 up would compare as negative and be marked as controls
    // without this cast.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = '?';
  }
  return out;
}

}  // namespace kavo
