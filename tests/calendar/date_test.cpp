/*
 * Pins the calendar's arithmetic: a leap year every fourth year without the century exception, and
 * the day numbers, weekdays and days of the year built on it. Known dates fix the absolute value
 * of the day number; a walk over two centuries then checks that the functions agree with one
 * another from day to day. The walk steps with nextDay, which relies on daysInMonth, so the month
 * lengths have a test of their own against a literal table.
 */
#include "calendar/date.h"

#include <gtest/gtest.h>

#include "calendar/calendar.h"

namespace kavo {
namespace {

// The date after d by the month lengths.
Date nextDay(Date d) {
  // Needs a valid date to start from, as it carries by one month at most: 31 December becomes day
  // 32, then month 13, then 1 January of the next year.
  if (++d.day > daysInMonth(d.month, d.year)) {
    d.day = 1;
    if (++d.month > 12) {
      d.month = 1;
      ++d.year;
    }
  }
  return d;
}

TEST(LeapRule, everyFourthYearAcrossTheWholeRange) {
  // The Gregorian rule would make 1900 and 2100 common years; the program's rule does not.
  const std::pair<int, bool> cases[] = {{1900, true},  {1901, false}, {1996, true},  {2000, true},
                                        {2023, false}, {2024, true},  {2099, false}, {2100, true}};
  for (const auto& [year, leap] : cases) {
    SCOPED_TRACE(year);
    EXPECT_EQ(isLeapYear(year), leap);
    EXPECT_EQ(daysInMonth(2, year), leap ? 29 : 28);
    // The day of the year of 31 December is the length of the year, so this catches a leap rule
    // that differs between the two functions.
    EXPECT_EQ(computeCalendarFacts(Date{year, 12, 31}).dayOfYear, leap ? 366 : 365);
  }
}

TEST(LeapRule, isTheGregorianRuleThroughoutTheDocumentedRange) {
  const auto gregorian = [](int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; };
  for (int year = FirstGregorianYearOfRule; year <= LastGregorianYearOfRule; ++year) {
    ASSERT_EQ(isLeapYear(year), gregorian(year)) << year;
  }
  // The years just outside must break the Gregorian rule, so moving either constant by a year,
  // inwards or outwards, fails here or in the loop.
  EXPECT_NE(isLeapYear(FirstGregorianYearOfRule - 1), gregorian(FirstGregorianYearOfRule - 1));
  EXPECT_NE(isLeapYear(LastGregorianYearOfRule + 1), gregorian(LastGregorianYearOfRule + 1));
}

TEST(LeapRule, monthLengths) {
  const int common[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int month = 1; month <= 12; ++month) {
    SCOPED_TRACE(month);
    EXPECT_EQ(daysInMonth(month, 2023), common[month - 1]);
    EXPECT_EQ(daysInMonth(month, 2024), common[month - 1] + (month == 2 ? 1 : 0));
  }
}

TEST(DayNumber, isTheModifiedJulianDayOfKnownDates) {
  const std::pair<Date, std::int32_t> cases[] = {
      {{2000, 1, 1}, 51544},  {{1999, 12, 31}, 51543}, {{2024, 1, 1}, 60310},
      {{2024, 2, 29}, 60369}, {{2024, 3, 1}, 60370},   {{1900, 3, 1}, 15079},
      {{2100, 2, 28}, 88127},
  };
  for (const auto& [date, mjd] : cases) {
    SCOPED_TRACE(testing::Message() << date.day << "/" << date.month << "/" << date.year);
    EXPECT_EQ(dayNumber(date), mjd);
  }
}

TEST(DayNumber, countsEveryDayOnceWithTheWeekdayAndTheDayOfTheYear) {
  // From 1900 to 2100, leap days of 1900 and 2100 included: the day number, the weekday and
  // the day of the year step together.
  Date d{1900, 1, 1};
  std::int32_t n = dayNumber(d);
  const int weekdayAtStart = weekdayOf(d);
  for (; d.year <= 2100; d = nextDay(d), ++n) {
    ASSERT_EQ(dayNumber(d), n) << d.day << "/" << d.month << "/" << d.year;
    // Weekdays run from 1 to 7, so the remainder is taken from a zero base: a start of 6 and 3
    // days on give (5 + 3) % 7 + 1 = 2.
    ASSERT_EQ(weekdayOf(d), (weekdayAtStart - 1 + (n - dayNumber({1900, 1, 1}))) % 7 + 1);
    ASSERT_EQ(computeCalendarFacts(d).dayOfYear, n - dayNumber({d.year, 1, 1}) + 1);
    // The way back from number to date must be exact on the leap days of 1900 and 2100 too.
    ASSERT_EQ(dateOfDayNumber(n), d);
    ASSERT_EQ(addDays(d, 1), nextDay(d));
    ASSERT_EQ(addDays(nextDay(d), -1), d);
  }
  EXPECT_EQ(dayNumber({1900, 3, 1}) - dayNumber({1900, 2, 28}), 2);  // 29 February 1900
  EXPECT_EQ(dayNumber({2100, 3, 1}) - dayNumber({2100, 2, 28}), 2);  // 29 February 2100
}

TEST(DayNumber, fieldsOutOfRangeCountOn) {
  // Excess months and days carry over: month 13 is the next January, month 0 the December before,
  // day 0 the last day of the month before, and 45 January is 45 - 31 = 14 February.
  EXPECT_EQ(dayNumber({2024, 13, 1}), dayNumber({2025, 1, 1}));
  EXPECT_EQ(dayNumber({2024, 14, 1}), dayNumber({2025, 2, 1}));
  EXPECT_EQ(dayNumber({2024, 0, 1}), dayNumber({2023, 12, 1}));
  EXPECT_EQ(dayNumber({2024, 3, 0}), dayNumber({2024, 2, 29}));
  EXPECT_EQ(dayNumber({2023, 2, 30}), dayNumber({2023, 3, 2}));
  EXPECT_EQ(dayNumber({2024, 1, 45}), dayNumber({2024, 2, 14}));
}

}  // namespace
}  // namespace kavo
