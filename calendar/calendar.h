// Calendar arithmetic: the clock texts (HH:MM:SS, dd/mm/yy, dd/mm/yyyy), and the weekday, day
// of the year and week number of a date. Pure: the caller reads the clock once and hands its
// fields in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "calendar/date.h"

namespace kavo {

struct CalendarFacts {
  std::int16_t day = 0;
  std::int16_t month = 0;
  std::int16_t year = 0;     // four digits
  std::int16_t weekday = 0;  // 1 = Sunday .. 7 = Saturday
  std::int16_t dayOfYear = 0;
  std::int16_t weekNumber = 0;
};

// HH:MM:SS of a time of day.
std::string timeText(int hour, int minute, int second);
// dd/mm/yy of a date: the last two digits of the four-digit year.
std::string dateText(int day, int month, int year);
// dd/mm/yyyy of a date.
std::string longDateText(int day, int month, int year);
// The value's decimal text cut to 2 characters and led by "0" up to 2: 7 gives 07, 12 stays 12.
std::string twoDigits(int value);
// Weekday 1 (Sunday) .. 7 (Saturday), in 32-bit arithmetic.
std::uint8_t weekdayNumber(int day, int month, int year);
// The calendar facts of a date.
CalendarFacts computeCalendarFacts(const Date& date);

}  // namespace kavo
