// Calendar arithmetic: the clock texts (HH:MM:SS, dd/mm/yy, dd/mm/yyyy) read by character
// position everywhere, and the weekday, day of the year and week number of a date. Pure: the
// caller reads the clock once and hands its fields in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kavo {

// Days before the first of each month in a common year, months 1..12 (index 0 unused).
inline constexpr std::int16_t MonthOffsets[13] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

struct CalendarFacts {
  std::int16_t day = 0;
  std::int16_t month = 0;
  std::int16_t year = 0;  // four digits
  std::int16_t weekday = 0;  // 1 = Sunday .. 7 = Saturday
  std::int16_t dayOfYear = 0;
  std::int16_t weekNumber = 0;
};

// The month offset, 0 for a month outside 1..12.
std::int16_t monthOffset(int month);
// HH:MM:SS of a time of day.
std::string timeText(int hour, int minute, int second);
// dd/mm/yy of a date: the last two digits of the four-digit year.
std::string dateText(int day, int month, int year);
// dd/mm/yyyy of a date.
std::string longDateText(int day, int month, int year);
// The text cut to 2 characters and led by "0" up to 2 characters.
std::string padTwoDigits(std::string_view text);
// The value's decimal text through padTwoDigits: 7 gives 07, 12 stays 12.
std::string twoDigits(int value);
// True when the year is divisible by 4.
bool isLeapYear(int year);
// Weekday 1 (Sunday) .. 7 (Saturday), in 32-bit arithmetic.
std::uint8_t weekdayNumber(int day, int month, int year);
// (weekday + 5) mod 7: days from the Monday on or before.
int mondayOffset(int weekday);
// The calendar facts of a LongDateText.
CalendarFacts computeCalendarFacts(std::string_view longDateText);

}  // namespace kavo
