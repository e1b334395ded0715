#include "calendar/iso_week.h"

#include "calendar/internal.h"

namespace kavo {

using detail::mondayOffset;

namespace {

constexpr int Wednesday = 2, Thursday = 3;  // as days from Monday (mondayOffset)
constexpr int DaysInWeek = 7;

}  // namespace

int isoWeeksInYear(int year) {
  const int first = mondayOffset(weekdayNumber(1, 1, year));
  return first == Thursday || (isLeapYear(year) && first == Wednesday) ? 53 : 52;
}

int isoWeekNumber(const CalendarFacts& facts) {
  // The Thursday of the date's week decides its year; counted from 1 (Monday) to 7 (Sunday).
  const int isoWeekday = mondayOffset(facts.weekday) + 1;
  const int week = (facts.dayOfYear - isoWeekday + 10) / DaysInWeek;
  if (week < 1) return isoWeeksInYear(facts.year - 1);
  if (week > isoWeeksInYear(facts.year)) return 1;
  return week;
}

}  // namespace kavo
