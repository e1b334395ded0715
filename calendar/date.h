// A calendar date as numbers, and the program's own calendar rules: the leap rule, the length
// of a month and the day number. A year divisible by 4 is a leap year. That is the Gregorian
// rule from 1901 to 2099, the years the program's dates reach: the clock's four-digit years
// (1980 to 2099) and the two-digit years of dd/mm/yy. Outside that range the rule is kept
// (1900 and 2100 are leap years here) so that the calendar and the astronomy never disagree.
#pragma once

#include <cstdint>

namespace kavo {

inline constexpr int FirstGregorianYearOfRule = 1901;  // the leap rule is Gregorian from here
inline constexpr int LastGregorianYearOfRule = 2099;   // up to here

struct Date {
  int year = 2000;  // four digits
  int month = 1;    // 1..12 for a real date
  int day = 1;      // 1..daysInMonth
  bool operator==(const Date&) const = default;
};

// True when the year is divisible by 4.
bool isLeapYear(int year);
// The days of a month 1..12 of the year: 28 to 31.
int daysInMonth(int month, int year);
// The Modified Julian Day of 0 h of the date (51544 for 1 January 2000) by the leap rule above.
// A day or month out of its range counts on from the month before (0 March is the last day of
// February, month 13 is January of the next year), so that any parsed date has a day number.
std::int32_t dayNumber(const Date& date);
// The date of a day number, by the same rule: dateOfDayNumber(dayNumber(d)) == d for every
// real date d.
Date dateOfDayNumber(std::int32_t mjd);
// The date that many days after (before, when negative) the date.
Date addDays(const Date& date, int days);
// Weekday 1 (Sunday) .. 7 (Saturday).
int weekdayOf(const Date& date);

}  // namespace kavo
