/*
 * Checks the lookup of a saint's name by date. Day and month give an index from 1 to 365 into a
 * table made for a common year, so 29 February shares the entry of 1 March; an index outside that
 * range yields no name. The tests cover chosen dates, a whole leap year, indexes off both ends and
 * the rows of the reference table.
 */
#include "calendar/saints.h"

#include <gtest/gtest.h>

#include <set>

#include "calendar/internal.h"
#include "support/daily_cases.h"
#include "support/date_text.h"

namespace kavo {
namespace {

using namespace detail;

std::string saintOn(const char* longDate) {
  const std::optional<std::string_view> name =
      saintOfDay(computeCalendarFacts(test::dateOf(longDate)));
  // A non-fatal check, since ASSERT_TRUE cannot be used in a function that returns a value. The
  // test therefore goes on, and value_or covers the missing name.
  EXPECT_TRUE(name) << longDate;
  return std::string(name.value_or(""));
}

TEST(Saints, namedDates) {
  // Feasts stay at their table dates whatever the year: PAQUES is on 16 April in 1997 and 2024
  // alike. The spellings must match the table's letter for letter.
  const std::pair<const char*, const char*> cases[] = {
      {"01/01/1995", "Nouvel an"},
      {"31/12/1995", "St Sylvestre"},
      {"31/12/1996", "St Sylvestre"},
      {"28/02/1996", "Mardi gras"},
      {"29/02/1996", "Mercredi des Cendres"},  // a leap day takes the entry of 1 March
      {"01/03/1996", "Mercredi des Cendres"},
      {"02/03/1996", "St Charles"},
      {"02/03/1995", "St Charles"},
      {"25/12/2024", "NOEL"},
      {"25/12/1995", "NOEL"},
      {"11/11/2030", "ARMISTICE 1918"},
      {"21/03/2001", "PRIMTEMPS"},
      {"16/04/1997", "PAQUES"},
      {"16/04/2024", "PAQUES"},
      {"23/03/2024", "St Victotien"},
      {"21/08/2024", "St Chistophe"},
      {"01/02/2024", "Ste Ella"},
      {"30/11/2024", "St Andre"},
      {"01/12/2024", "Ste Florence"},
      {"03/05/2024", "Sts Philippe et Jacques"},
  };
  for (const auto& [date, saint] : cases) {
    SCOPED_TRACE(date);
    EXPECT_EQ(saintOn(date), saint);
  }
}

TEST(Saints, indexIgnoresTheLeapDay) {
  EXPECT_EQ(saintIndex(1, 1), 1);
  // 31 + 29 and 59 + 1 both make 60, which is how the two dates come to share an entry.
  EXPECT_EQ(saintIndex(29, 2), 60);
  EXPECT_EQ(saintIndex(1, 3), 60);
  EXPECT_EQ(saintIndex(31, 12), 365);
}

TEST(Saints, everyDateOfALeapYearHasAPlainName) {
  constexpr int DaysInMonth[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  std::set<std::string> names;
  int dates = 0;
  for (int month = 1; month <= 12; ++month) {
    for (int day = 1; day <= DaysInMonth[month - 1]; ++day, ++dates) {
      // Only day and month are filled in; the lookup needs neither the year nor the day of the
      // year.
      CalendarFacts facts;
      facts.day = static_cast<std::int16_t>(day);
      facts.month = static_cast<std::int16_t>(month);
      const std::optional<std::string_view> found = saintOfDay(facts);
      ASSERT_TRUE(found) << day << "/" << month;
      const std::string name(*found);
      EXPECT_FALSE(name.empty());
      // "Sts Philippe et Jacques" is exactly 23 characters long.
      EXPECT_LE(name.size(), 23u) << name;
      // unsigned char matters: where char is signed, a byte from 0x80 up would be negative and
      // pass.
      for (unsigned char ch : name) EXPECT_LT(ch, 0x80) << name;
      names.insert(name);
    }
  }
  EXPECT_EQ(dates, 366);
  // 365 entries, seven names of which stand at two dates each.
  EXPECT_EQ(names.size(), 365u - 7u);
}

TEST(Saints, indexOutsideTheTableHasNoName) {
  // With no offset for month 0, these give the indexes 0, 334 + 32 = 366, -3 and 0, so both ends
  // of the table are tried.
  const std::pair<int, int> cases[] = {{0, 1}, {32, 12}, {-3, 0}, {0, 0}};
  for (const auto& [day, month] : cases) {
    SCOPED_TRACE(testing::Message() << day << "/" << month);
    CalendarFacts facts;
    facts.day = static_cast<std::int16_t>(day);
    facts.month = static_cast<std::int16_t>(month);
    EXPECT_FALSE(saintOfDay(facts));
  }
}

TEST(DailyReference, saintOfEveryRow) {
  const std::vector<test::DailyCase> cases = test::readDailyCases();
  EXPECT_EQ(cases.size(), 60u);
  for (const test::DailyCase& c : cases) {
    SCOPED_TRACE(c.line);
    const std::optional<std::string_view> saint =
        saintOfDay(computeCalendarFacts(Date{c.year, c.month, c.day}));
    // This has to stop the test, because dereferencing an empty optional in the next line is
    // undefined.
    ASSERT_TRUE(saint);
    EXPECT_EQ(*saint, c.saint);
  }
}

}  // namespace
}  // namespace kavo
