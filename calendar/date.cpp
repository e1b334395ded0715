#include "calendar/date.h"

#include <cmath>

#include "calendar/calendar.h"
#include "calendar/internal.h"

namespace kavo {
namespace {

// Years count from 1 March so that a leap day closes its year; the month term is the days
// from 1 March to the first of the month (month 3..14), the classic 30.6001 rounding.
constexpr double MonthDaysFactor = 30.6001;
// Shifts the count to the Modified Julian Day; this is where the rule meets the Gregorian
// calendar (from 1 March 1900 to 28 February 2100 the two give the same day number).
constexpr std::int32_t DayNumberOrigin = 679004 + 15;

// a / b rounded toward minus infinity.
std::int32_t floorDiv(std::int32_t a, std::int32_t b) {
  return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

}  // namespace

bool isLeapYear(int year) { return year % 4 == 0; }

int daysInMonth(int month, int year) {
  const int next = month == 12 ? 365 : detail::MonthOffsets[month + 1];
  return next - detail::MonthOffsets[month] + (month == 2 && isLeapYear(year) ? 1 : 0);
}

std::int32_t dayNumber(const Date& date) {
  std::int32_t year = date.year;
  std::int32_t month = date.month;
  if (month <= 2) {
    month += 12;
    year -= 1;
  }
  const auto monthDays = static_cast<std::int32_t>(std::trunc(MonthDaysFactor * (month + 1)));
  return 365 * year + floorDiv(year, 4) + monthDays + date.day - DayNumberOrigin;
}

Date dateOfDayNumber(std::int32_t mjd) {
  // A first guess of the year at or before the right one for centuries either side of 2000,
  // then the years and the months counted on.
  Date date{2000 + floorDiv(mjd - dayNumber({2000, 1, 1}), 365) - 1, 1, 1};
  while (dayNumber({date.year + 1, 1, 1}) <= mjd) ++date.year;
  while (dayNumber({date.year, date.month, daysInMonth(date.month, date.year)}) < mjd) ++date.month;
  date.day = mjd - dayNumber({date.year, date.month, 1}) + 1;
  return date;
}

Date addDays(const Date& date, int days) { return dateOfDayNumber(dayNumber(date) + days); }

int weekdayOf(const Date& date) { return weekdayNumber(date.day, date.month, date.year); }

}  // namespace kavo
