// The steps of reading KAVO.DAT, apart from its interface so that tests and fuzzers reach them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "calendar/date.h"
#include "settings/settings_file.h"

namespace kavo::detail {

// A text read as a real: the number, or where the text stops being one.
struct RealReading {
  std::optional<double> value;  // when the whole text is a number
  int badCharacter = 0;         // otherwise the 1-based position of the first that does not fit
};

// The agenda line of an entry: dd/mm/yy;text.
std::string agendaLine(const AgendaEntry& entry);
// The text of an agenda line when it is dated today (its first 8 characters are exactly
// todayDate, dd/mm/yy): the line from its tenth character on.
std::optional<std::string> todaysAgendaLineText(std::string_view line, std::string_view todayDate);
// True for an agenda line (third character "/") dated before today; the line's year is 1900 +
// its two digits, and so is today's for the comparison, and a part that is not a number
// counts as 0.
bool isPastAgendaLine(std::string_view line, const Date& today);
// The value of a LONG= or LAT= line (the rest after the key): cut to 12 characters, trimmed,
// a decimal comma read as a point, then read by readReal.
RealReading readCoordinate(std::string_view value);
// Reads a whole text as a real in decimal notation (sign, digits, optional point and decimals,
// optional exponent); a text that is not one stops at its first character that does not fit
// (the length + 1 when the text stops short, so 1 for an empty text; also for a value too
// large for a real).
RealReading readReal(std::string_view text);

}  // namespace kavo::detail
