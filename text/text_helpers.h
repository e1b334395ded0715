// Text and number helpers shared by the whole program. Texts are CP437 byte strings of at most
// 255 characters (ShortText); every result longer than its receiver's capacity is cut.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kavo {

inline constexpr std::size_t ShortTextCapacity = 255;

// Up to count characters of text from the 0-based position first (empty past its end).
std::string_view characters(std::string_view text, std::size_t first, std::size_t count);
// The text cut to a receiver's capacity.
std::string cutTo(std::string_view text, std::size_t capacity);
// The text without its leading blanks (20h only).
std::string trimLeft(std::string_view text);
// The text without its trailing blanks.
std::string trimRight(std::string_view text);
// trimLeft of trimRight.
std::string trim(std::string_view text);
// a to z turned into A to Z; every other byte unchanged.
std::string upperCase(std::string_view text);
// A CP437 text with each control character (codes 0 to 31 and 127) as "?", for text sent on to
// terminals.
std::string controlsMarked(std::string_view text);
// A text read as a real: the number, or where the text stops being one.
struct RealReading {
  std::optional<double> value;  // when the whole text is a number
  int badCharacter = 0;         // otherwise the 1-based position of the first that does not fit
};
// Reads a whole text as a real in decimal notation (sign, digits, optional point and decimals,
// optional exponent); a text that is not one stops at its first character that does not fit
// (the length + 1 when the text stops short, so 1 for an empty text; also for a value too
// large for a real). A value too small for a real is 0.
RealReading readReal(std::string_view text);
// The number of a whole text of fewest to most decimal digits (at most 9), or nothing.
std::optional<int> readDigits(std::string_view text, std::size_t fewest, std::size_t most);
// Signed 16-bit value of a decimal or $hex text (before its first "."), 0 when not a number.
std::int16_t textToInteger(std::string_view text);
// Decimal text of value, right-aligned in at least width characters.
std::string integerToText(std::int32_t value, std::uint8_t width);

}  // namespace kavo
