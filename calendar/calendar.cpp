#include "calendar/calendar.h"

#include <string>

#include "calendar/internal.h"
#include "text/text_helpers.h"

namespace kavo {

using detail::mondayOffset;
using detail::monthOffset;
using detail::padTwoDigits;

namespace {

// Day of the month and month as the two date texts start: "dd/mm/".
std::string dayAndMonth(int day, int month) {
  return twoDigits(day) + "/" + twoDigits(month) + "/";
}

}  // namespace

namespace detail {

std::int16_t monthOffset(int month) {
  return month >= 1 && month <= 12 ? MonthOffsets[month] : std::int16_t{0};
}

std::string padTwoDigits(std::string_view text) {
  const std::string_view s = text.substr(0, 2);
  return std::string(2 - s.size(), '0').append(s);
}

int mondayOffset(int weekday) { return (weekday + 5) % 7; }

}  // namespace detail

std::string twoDigits(int value) { return padTwoDigits(std::to_string(value)); }

std::string timeText(int hour, int minute, int second) {
  return twoDigits(hour) + ":" + twoDigits(minute) + ":" + twoDigits(second);
}

std::string dateText(int day, int month, int year) {
  return dayAndMonth(day, month) + std::string(characters(std::to_string(year), 2, 2));
}

std::string longDateText(int day, int month, int year) {
  return dayAndMonth(day, month) + std::to_string(year);
}

std::uint8_t weekdayNumber(int day, int month, int year) {
  // Counted from 1 January 1900, a Sunday by the leap rule (which takes 1900 as a leap year);
  // floored, so that a day before it still names a weekday 1..7.
  constexpr std::int32_t DaysInWeek = 7;
  const std::int32_t t = dayNumber({year, month, day}) - dayNumber({1900, 1, 1});
  return static_cast<std::uint8_t>((t % DaysInWeek + DaysInWeek) % DaysInWeek + 1);
}

CalendarFacts computeCalendarFacts(const Date& date) {
  CalendarFacts f;
  f.day = static_cast<std::int16_t>(date.day);
  f.month = static_cast<std::int16_t>(date.month);
  f.year = static_cast<std::int16_t>(date.year);
  f.weekday = static_cast<std::int16_t>(weekdayOf(date));

  f.dayOfYear = static_cast<std::int16_t>(f.day + monthOffset(f.month));
  if (isLeapYear(f.year) && f.month > 2) ++f.dayOfYear;

  // Week 1 starts on the first Monday of the year; the days before it are week 53.
  const int k = mondayOffset(weekdayNumber(1, 1, f.year));
  if (k == 0) {
    f.weekNumber = static_cast<std::int16_t>((f.dayOfYear - 1) / 7 + 1);
  } else if (f.dayOfYear + k <= 7) {
    f.weekNumber = 53;
  } else {
    f.weekNumber = static_cast<std::int16_t>((f.dayOfYear - (7 - k) - 1) / 7 + 1);
  }
  return f;
}

}  // namespace kavo
