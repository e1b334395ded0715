#include "calendar/iso_week.h"

#include <gtest/gtest.h>

#include <string>

#include "support/date_text.h"

namespace kavo {
namespace {

int isoWeekOn(const std::string& date) {
  return isoWeekNumber(computeCalendarFacts(test::dateOf(date)));
}

// The turns of the year, where the ISO week and the week of the saint table's calendar part.
TEST(IsoWeek, aroundTheTurnOfTheYear) {
  const std::pair<const char*, int> cases[] = {
      {"24/12/2026", 52},  // the program's own count says 51 here
      {"31/12/2026", 53},  // 2026 begins on a Thursday: 53 weeks
      {"01/01/2027", 53},
      {"03/01/2027", 53},
      {"04/01/2027", 1},  // the first Monday
      {"28/12/2025", 52},
      {"29/12/2025", 1},  // a Monday whose Thursday is 1 January 2026
      {"01/01/2026", 1},
      {"31/12/2020", 53},  // a leap year that begins on a Wednesday
      {"03/01/2021", 53},
      {"04/01/2021", 1},
      {"01/01/2022", 52},
      {"02/01/2022", 52},
      {"03/01/2022", 1},
      {"01/01/2024", 1},  // begins on a Monday
      {"29/12/2024", 52},
      {"30/12/2024", 1},
      {"31/12/2008", 1},   // a Wednesday of a leap year that
                           // began on a Tuesday
      {"01/01/1995", 52},  // a Sunday after a year of 52 weeks
      {"31/12/1995", 52},
      {"01/01/2016", 53},
      {"01/01/2010", 53},
      {"29/02/2024", 9},
      {"16/05/2027", 19},
  };
  for (const auto& [date, week] : cases) {
    SCOPED_TRACE(date);
    EXPECT_EQ(isoWeekOn(date), week);
  }
}

TEST(IsoWeek, weeksInYear) {
  const std::pair<int, int> cases[] = {{2015, 53}, {2020, 53}, {2026, 53}, {2032, 53},
                                       {2019, 52}, {2024, 52}, {2027, 52}, {2008, 52}};
  for (const auto& [year, weeks] : cases) {
    SCOPED_TRACE(year);
    EXPECT_EQ(isoWeeksInYear(year), weeks);
  }
}

// Over the clock's years: the number changes on Mondays alone, by one or back to 1 after the
// year's last week, and 4 January is always in week 1.
TEST(IsoWeek, changesOnMondaysOnly) {
  int previous = isoWeekOn("31/12/1979");
  for (int year = 1980; year <= 2099; ++year) {
    for (int month = 1; month <= 12; ++month) {
      for (int day = 1; day <= daysInMonth(month, year); ++day) {
        const std::string date = longDateText(day, month, year);
        const CalendarFacts facts = computeCalendarFacts(Date{year, month, day});
        const int week = isoWeekNumber(facts);
        if (facts.weekday == 2) {
          ASSERT_TRUE(week == previous + 1 || (week == 1 && previous >= 52)) << date;
        } else {
          ASSERT_EQ(week, previous) << date;
        }
        if (day == 4 && month == 1) {
          ASSERT_EQ(week, 1) << date;
        }
        previous = week;
      }
    }
  }
}

}  // namespace
}  // namespace kavo
