// The agenda lines of KAVO.DAT: how an entry is written, which line is dated today and which
// before it. Lines and dates in, texts and verdicts out; nothing here reads a file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "calendar/date.h"

namespace kavo {

struct AgendaEntry {
  int day = 1;       // 1..31, written as two digits
  int month = 1;     // 1..12
  int year2 = 1;     // 1..99, the last two digits of the year
  std::string text;  // trimmed, at most 64 characters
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

}  // namespace kavo
