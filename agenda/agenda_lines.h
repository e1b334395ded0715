// The agenda lines of KAVO.DAT: the three forms a line may take (dd/mm/yy, dd/mm/yyyy and the
// yearly dd/mm, each followed by ";" and the text), the days each falls on, which line is past,
// how an entry is written, and the events of a span of days. Lines and dates in, events and
// verdicts out; nothing here reads a file. Any line that is none of the three forms is no agenda
// line: it is never shown and never dropped.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/date.h"

namespace kavo {

struct AgendaEntry {
  int day = 1;       // 1..31, written as two digits
  int month = 1;     // 1..12
  int year2 = 1;     // 1..99, the last two digits of the year; 0: every year
  std::string text;  // trimmed, at most 64 characters
};

// The three forms of an agenda line.
enum class AgendaForm {
  TwoDigitYear,   // dd/mm/yy: the day of each year that ends in yy; the ninth character is
                  // passed over whatever it is, and the text starts at the tenth
  FourDigitYear,  // dd/mm/yyyy;text, 1901 to 2099
  EveryYear,      // dd/mm;text: every year (29/02 in leap years only)
};

// What an agenda line says: its form, its date and where its text starts.
struct AgendaLineDate {
  AgendaForm form = AgendaForm::TwoDigitYear;
  int day = 1;
  int month = 1;
  int year = 0;  // two digits, four digits, or 0 for every year
  std::size_t textStart = 0;
};

// One event: a day and the text of the line that falls on it.
struct AgendaEvent {
  Date date;
  std::string text;
};

// The agenda line of an entry: dd/mm/yy;text, or dd/mm;text for every year.
std::string agendaLine(const AgendaEntry& entry);
// The form and date of an agenda line; nothing for any other line. The digits must stand in
// their places and the date must exist (dd/mm/yy in 1900 + yy, as the purge compares it).
std::optional<AgendaLineDate> agendaLineDate(std::string_view line);
// True when the agenda line falls on the date: the same day and month, and the year's last two
// digits, its four digits, or any year.
bool fallsOn(const AgendaLineDate& line, const Date& date);
// True for a dated agenda line before today: dd/mm/yy counts 1900 + yy against 1900 + today's
// two digits, dd/mm/yyyy its own year. A yearly line and any other line are never past.
bool isPastAgendaLine(std::string_view line, const Date& today);
// The first day from today on that the agenda line falls on (dd/mm/yy in today's century);
// nothing for a dated line before today, and nothing past 31/12/2099.
std::optional<Date> nextDateOf(const AgendaLineDate& line, const Date& today);
// The day after date.
Date nextDay(const Date& date);
// The events of one line on the days from first, days of them, appended to events; the days
// stop at 31/12/2099, the calendar's last.
void addAgendaEvents(std::string_view line, const Date& first, int days,
                     std::vector<AgendaEvent>& events);
// The events in date order; those of one day in the order they came (file order).
void sortByDate(std::vector<AgendaEvent>& events);

}  // namespace kavo
