/*
 * Checks the calendar from its parts up to its result: the clock and date texts, the month
 * offsets, the leap rule and the weekday, then the facts computeCalendarFacts draws from a Date.
 * Expected values are mostly written out by hand. The last test runs the same computation over the
 * rows of a reference table, so a change to the week or leap rule shows up in both places.
 */
#include "calendar/calendar.h"

#include <gtest/gtest.h>

#include "calendar/internal.h"
#include "support/daily_cases.h"
#include "support/date_text.h"

namespace kavo {
namespace {

using namespace detail;

TEST(ClockTexts, writeTheFieldsWithTwoDigits) {
  struct Case {
    const char* name;
    int year, month, day, hour, minute, second;
    const char* time;
    const char* date;
    const char* longDate;
  };
  // clang-format off
  const Case cases[] = {
      {"morning",        1995, 3, 5,  7,  5,  9,  "07:05:09", "05/03/95", "05/03/1995"},
      {"midnight",       2003, 2, 1,  0,  0,  0,  "00:00:00", "01/02/03", "01/02/2003"},
      {"last second",    2099, 12, 31, 23, 59, 59, "23:59:59", "31/12/99", "31/12/2099"},
      {"turn of 2000",   2000, 1, 1,  12, 30, 0,  "12:30:00", "01/01/00", "01/01/2000"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(timeText(c.hour, c.minute, c.second), c.time);
    // The text functions take day, month, year, while Date and the table above are ordered year,
    // month, day. All are plain ints, so a swapped pair would still compile.
    EXPECT_EQ(dateText(c.day, c.month, c.year), c.date);
    EXPECT_EQ(longDateText(c.day, c.month, c.year), c.longDate);
  }
}

TEST(PadTwoDigits, cutsThenLeadsWithZeros) {
  // Cutting comes before padding: "123" loses its last character and needs no zero. " 5" already
  // has two characters and so keeps its space.
  const std::pair<const char*, const char*> cases[] = {
      {"", "00"}, {"7", "07"}, {"12", "12"}, {"123", "12"}, {" 5", " 5"},
  };
  for (const auto& [text, padded] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(padTwoDigits(text), padded);
  }
}

TEST(MonthOffsets, outsideOneToTwelveGiveNothing) {
  // An offset is the number of days before the month in a common year: 31 + 28 = 59 for March. The
  // leap day is not in it and has to be added separately.
  EXPECT_EQ(monthOffset(1), 0);
  EXPECT_EQ(monthOffset(3), 59);
  EXPECT_EQ(monthOffset(12), 334);
  // A month out of range does not run on into the next year here, unlike in dayNumber, where month
  // 13 is the following January.
  for (int month : {-1, 0, 13, 99}) {
    SCOPED_TRACE(month);
    EXPECT_EQ(monthOffset(month), 0);
  }
  // Each offset is the previous one plus the days of the previous month in a common year.
  constexpr int DaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int month = 2; month <= 12; ++month) {
    EXPECT_EQ(monthOffset(month), monthOffset(month - 1) + DaysInMonth[month - 2]) << month;
  }
}

TEST(LeapYear, everyFourthYear) {
  EXPECT_TRUE(isLeapYear(1996));
  EXPECT_TRUE(isLeapYear(2000));
  EXPECT_TRUE(isLeapYear(2024));
  EXPECT_FALSE(isLeapYear(1995));
  EXPECT_FALSE(isLeapYear(2023));
}

TEST(Weekday, numbersFromSunday) {
  struct Case {
    int day, month, year;
    int weekday;  // 1 = Sunday
  };
  // clang-format off
  const Case cases[] = {
      {1, 1, 1995, 1},  {1, 1, 1996, 2},  {1, 1, 2000, 7}, {1, 1, 2005, 7},
      {29, 2, 2000, 3}, {1, 3, 2000, 4},  {28, 2, 1995, 3}, {1, 3, 1995, 4},
      {31, 12, 1999, 6}, {1, 1, 1980, 3}, {31, 12, 2099, 5}, {14, 7, 1989, 6},
      {1, 1, 1901, 3},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.day << "/" << c.month << "/" << c.year);
    EXPECT_EQ(weekdayNumber(c.day, c.month, c.year), c.weekday);
  }
}

TEST(Weekday, beforeTheDayCountStaysInRange) {
  // The count takes 1900 as a leap year and so 1 January 1900 as a Sunday (day 0); the day
  // before it, day -1, is the Saturday before.
  EXPECT_EQ(weekdayNumber(1, 1, 1900), 1);
  // Day -1 is the delicate one: % in C++ keeps the sign, so -1 % 7 is -1 and has to be brought up
  // to 6 before the numbering from 1 makes it 7.
  EXPECT_EQ(weekdayNumber(31, 12, 1899), 7);
  // Only the range is checked for these years, not which weekday comes out.
  for (int year = 1800; year < 1900; year += 7) {
    const int w = weekdayNumber(15, 6, year);
    EXPECT_GE(w, 1) << year;
    EXPECT_LE(w, 7) << year;
  }
}

TEST(Weekday, mondayOffsetCountsFromMonday) {
  // Monday, number 2, becomes 0, and Sunday, number 1, goes to the end of the week as 6.
  const int expected[] = {6, 0, 1, 2, 3, 4, 5};  // Sunday .. Saturday
  for (int weekday = 1; weekday <= 7; ++weekday) {
    EXPECT_EQ(mondayOffset(weekday), expected[weekday - 1]) << weekday;
  }
}

// Week 1 starts on the first Monday of January, and the days before it count as week 53. 2 January
// 1995 is a Monday, so 9 January, seven days on, opens week 2. This is not the ISO week, which
// gives 52 for 1 January 1995.
TEST(CalendarFacts, dayOfYearAndWeek) {
  struct Case {
    const char* date;
    int dayOfYear, weekNumber;
  };
  // clang-format off
  const Case cases[] = {
      {"01/01/1995", 1, 53},  {"02/01/1995", 2, 1},    {"08/01/1995", 8, 1},
      {"09/01/1995", 9, 2},   {"31/12/1995", 365, 52}, {"01/01/2005", 1, 53},
      {"02/01/2005", 2, 53},  {"03/01/2005", 3, 1},    {"01/01/1996", 1, 1},
      {"01/01/2024", 1, 1},   {"31/12/1996", 366, 53}, {"29/02/1996", 60, 9},
      {"01/03/1996", 61, 9},  {"01/03/1995", 60, 9},   {"01/03/2000", 61, 9},
      {"07/01/1996", 7, 1},   {"08/01/1996", 8, 2},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    const CalendarFacts f = computeCalendarFacts(test::dateOf(c.date));
    EXPECT_EQ(f.dayOfYear, c.dayOfYear);
    EXPECT_EQ(f.weekNumber, c.weekNumber);
  }
}

TEST(CalendarFacts, readTheFieldsByPosition) {
  // Day and month are different and both below 13, so exchanging them would give another valid
  // date and fail here. The day of the year is 59 + 5 = 64.
  const CalendarFacts f = computeCalendarFacts(Date{1995, 3, 5});
  EXPECT_EQ(f.day, 5);
  EXPECT_EQ(f.month, 3);
  EXPECT_EQ(f.year, 1995);
  EXPECT_EQ(f.weekday, 1);
  EXPECT_EQ(f.dayOfYear, 64);
  EXPECT_EQ(f.weekNumber, 9);
}

TEST(CalendarFacts, fieldsOutOfRangeStillNameAWeekday) {
  struct Case {
    const char* name;
    int day, month, year;
  };
  // clang-format off
  const Case cases[] = {
      {"day 0", 0, 3, 1995},
      {"month 0", 5, 0, 1995},
      {"month 13", 5, 13, 1995},  // a month above 12 adds no offset
      {"year 0", 5, 3, 0},
      {"all 0", 0, 0, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fields must come back unaltered, neither clamped nor carried, and the weekday must still
    // lie in 1..7. The day of the year and the week are left open.
    const CalendarFacts f = computeCalendarFacts(Date{c.year, c.month, c.day});
    EXPECT_EQ(f.day, c.day);
    EXPECT_EQ(f.month, c.month);
    EXPECT_EQ(f.year, c.year);
    EXPECT_GE(f.weekday, 1);
    EXPECT_LE(f.weekday, 7);
  }
}

// The calendar columns of the reference table; the saints are checked in saints_test.cpp.
TEST(DailyReference, weekdayDayOfYearAndWeekOfEveryRow) {
  const std::vector<test::DailyCase> cases = test::readDailyCases();
  // Without the count, a table that was read as empty would pass with no row compared.
  EXPECT_EQ(cases.size(), 60u);
  for (const test::DailyCase& c : cases) {
    SCOPED_TRACE(c.line);
    const CalendarFacts facts = computeCalendarFacts(Date{c.year, c.month, c.day});
    EXPECT_EQ(facts.weekday, c.weekday);
    EXPECT_EQ(facts.dayOfYear, c.dayOfYear);
    EXPECT_EQ(facts.weekNumber, c.weekNumber);
  }
}

}  // namespace
}  // namespace kavo
