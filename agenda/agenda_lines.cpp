#include "agenda/agenda_lines.h"

#include <algorithm>

#include "calendar/calendar.h"
#include "text/text_helpers.h"

namespace kavo {
namespace {

// The two-digit years count from 1900, and so does today when they are compared.
constexpr int AgendaCentury = 1900;

// The number of the digits at line[at], count of them, or nothing when one is no digit.
std::optional<int> digitsAt(std::string_view line, std::size_t at, std::size_t count) {
  return readDigits(characters(line, at, count), count, count);
}

bool dayExists(int day, int month, int year) {
  return month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(month, year);
}

}  // namespace

std::string agendaLine(const AgendaEntry& entry) {
  const std::string dayAndMonth = twoDigits(entry.day) + "/" + twoDigits(entry.month);
  if (entry.year2 == 0) return dayAndMonth + ";" + entry.text;
  return dayAndMonth + "/" + twoDigits(entry.year2) + ";" + entry.text;
}

std::optional<AgendaLineDate> agendaLineDate(std::string_view line) {
  const std::optional<int> day = digitsAt(line, 0, 2), month = digitsAt(line, 3, 2);
  if (!day || !month || line[2] != '/') return std::nullopt;
  if (line.size() > 5 && line[5] == ';') {
    // Every year: a day that some year has, 29/02 among them.
    if (!dayExists(*day, *month, 2000)) return std::nullopt;
    return AgendaLineDate{AgendaForm::EveryYear, *day, *month, 0, 6};
  }
  if (line.size() < 8 || line[5] != '/') return std::nullopt;
  // Four digits of year are that year or no date: 24/12/2027 is never 24/12/20.
  if (const std::optional<int> year = digitsAt(line, 6, 4)) {
    if (line.size() < 11 || line[10] != ';' || *year < FirstGregorianYearOfRule ||
        *year > LastGregorianYearOfRule || !dayExists(*day, *month, *year)) {
      return std::nullopt;
    }
    return AgendaLineDate{AgendaForm::FourDigitYear, *day, *month, *year, 11};
  }
  const std::optional<int> year = digitsAt(line, 6, 2);
  if (!year || !dayExists(*day, *month, AgendaCentury + *year)) return std::nullopt;
  return AgendaLineDate{AgendaForm::TwoDigitYear, *day, *month, *year, 9};
}

bool fallsOn(const AgendaLineDate& line, const Date& date) {
  if (line.day != date.day || line.month != date.month) return false;
  switch (line.form) {
    case AgendaForm::TwoDigitYear: return line.year == date.year % 100;
    case AgendaForm::FourDigitYear: return line.year == date.year;
    case AgendaForm::EveryYear: return true;
  }
  return false;
}

bool isPastAgendaLine(std::string_view line, const Date& today) {
  const std::optional<AgendaLineDate> date = agendaLineDate(line);
  if (!date || date->form == AgendaForm::EveryYear) return false;
  // Two-digit years compare within one century, as 1900 + yy.
  const bool twoDigits = date->form == AgendaForm::TwoDigitYear;
  const int year = twoDigits ? AgendaCentury + date->year : date->year;
  const int todayYear = twoDigits ? AgendaCentury + today.year % 100 : today.year;
  return dayNumber(Date{year, date->month, date->day}) <
         dayNumber(Date{todayYear, today.month, today.day});
}

std::optional<Date> nextDateOf(const AgendaLineDate& line, const Date& today) {
  const auto notBefore = [&](const Date& d) { return dayNumber(d) >= dayNumber(today); };
  switch (line.form) {
    case AgendaForm::FourDigitYear: {
      const Date d{line.year, line.month, line.day};
      return notBefore(d) ? std::optional(d) : std::nullopt;
    }
    case AgendaForm::TwoDigitYear: {
      const Date d{today.year - today.year % 100 + line.year, line.month, line.day};
      return notBefore(d) ? std::optional(d) : std::nullopt;
    }
    case AgendaForm::EveryYear: break;
  }
  // The first year from today's on that has the day: 29/02 waits for a leap year, up to the
  // calendar's last year.
  for (int year = today.year; year <= LastGregorianYearOfRule; ++year) {
    const Date d{year, line.month, line.day};
    if (line.day <= daysInMonth(line.month, year) && notBefore(d)) return d;
  }
  return std::nullopt;
}

Date nextDay(const Date& date) {
  if (date.day < daysInMonth(date.month, date.year)) return {date.year, date.month, date.day + 1};
  if (date.month < 12) return {date.year, date.month + 1, 1};
  return {date.year + 1, 1, 1};
}

void addAgendaEvents(std::string_view line, const Date& first, int days,
                     std::vector<AgendaEvent>& events) {
  const std::optional<AgendaLineDate> date = agendaLineDate(line);
  if (!date || days <= 0) return;
  // The span ends at the calendar's last day at the latest: the leap rule holds up to there.
  const std::int32_t from = dayNumber(first),
                     to = std::min(from + days, dayNumber(Date{LastGregorianYearOfRule + 1, 1, 1}));
  // The line's day in each year that the span touches, in order: a year or two, whatever the
  // span's length.
  const int lastYear = std::min(first.year + days / 365 + 1, LastGregorianYearOfRule);
  for (int year = first.year; year <= lastYear; ++year) {
    if (date->form == AgendaForm::FourDigitYear && year != date->year) continue;
    if (date->form == AgendaForm::TwoDigitYear && year % 100 != date->year) continue;
    if (date->day > daysInMonth(date->month, year)) continue;
    const Date day{year, date->month, date->day};
    const std::int32_t n = dayNumber(day);
    if (n >= from && n < to)
      events.push_back({day, std::string(line.substr(std::min(date->textStart, line.size())))});
  }
}

void sortByDate(std::vector<AgendaEvent>& events) {
  std::stable_sort(events.begin(), events.end(), [](const AgendaEvent& a, const AgendaEvent& b) {
    return dayNumber(a.date) < dayNumber(b.date);
  });
}

}  // namespace kavo
