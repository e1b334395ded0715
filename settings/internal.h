// The steps of reading KAVO.DAT's options, apart from its interface so that tests and fuzzers
// reach them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kavo::detail {

// A text read as a real: the number, or where the text stops being one.
struct RealReading {
  std::optional<double> value;  // when the whole text is a number
  int badCharacter = 0;         // otherwise the 1-based position of the first that does not fit
};

// The value of a LONG= or LAT= line (the rest after the key): cut to 12 characters, trimmed,
// a decimal comma read as a point, then read by readReal.
RealReading readCoordinate(std::string_view value);
// Reads a whole text as a real in decimal notation (sign, digits, optional point and decimals,
// optional exponent); a text that is not one stops at its first character that does not fit
// (the length + 1 when the text stops short, so 1 for an empty text; also for a value too
// large for a real).
RealReading readReal(std::string_view text);

}  // namespace kavo::detail
