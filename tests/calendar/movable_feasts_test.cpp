#include "calendar/movable_feasts.h"

#include <gtest/gtest.h>

#include <string>

#include "calendar/saints.h"
#include "support/date_text.h"

namespace kavo {
namespace {

std::string nameOn(const char* date) {
  return std::string(
      saintOrMovableFeast(computeCalendarFacts(test::dateOf(date))).value_or("(none)"));
}

// Easter Sunday of the Gregorian calendar as the almanacs' Easter tables list it: a run of
// years, the earliest and latest dates the computus gives (22 March, 25 April) and the two
// years in which its corrections move 25 April to the 18th or 19th (1954, 1981; 2049, 2076).
TEST(MovableFeasts, easterAgainstThePublishedTable) {
  struct Row {
    int year, day, month;
  };
  constexpr Row Published[] = {
      {1980, 6, 4},  {1981, 19, 4}, {1982, 11, 4}, {1983, 3, 4},  {1984, 22, 4}, {1985, 7, 4},
      {1986, 30, 3}, {1987, 19, 4}, {1988, 3, 4},  {1989, 26, 3}, {1990, 15, 4}, {1991, 31, 3},
      {1992, 19, 4}, {1993, 11, 4}, {1994, 3, 4},  {1995, 16, 4}, {1996, 7, 4},  {1997, 30, 3},
      {1998, 12, 4}, {1999, 4, 4},  {2000, 23, 4}, {2001, 15, 4}, {2002, 31, 3}, {2003, 20, 4},
      {2004, 11, 4}, {2005, 27, 3}, {2006, 16, 4}, {2007, 8, 4},  {2008, 23, 3}, {2009, 12, 4},
      {2010, 4, 4},  {2011, 24, 4}, {2012, 8, 4},  {2013, 31, 3}, {2014, 20, 4}, {2015, 5, 4},
      {2016, 27, 3}, {2017, 16, 4}, {2018, 1, 4},  {2019, 21, 4}, {2020, 12, 4}, {2021, 4, 4},
      {2022, 17, 4}, {2023, 9, 4},  {2024, 31, 3}, {2025, 20, 4}, {2026, 5, 4},  {2027, 28, 3},
      {2028, 16, 4}, {2029, 1, 4},  {2030, 21, 4}, {2031, 13, 4}, {2032, 28, 3}, {2033, 17, 4},
      {2034, 9, 4},  {2035, 25, 3}, {2036, 13, 4}, {2037, 5, 4},  {2038, 25, 4}, {2039, 10, 4},
      {2040, 1, 4},  {1818, 22, 3}, {2285, 22, 3}, {1943, 25, 4}, {1954, 18, 4}, {2049, 18, 4},
      {2076, 19, 4},
  };
  for (const Row& r : Published) {
    SCOPED_TRACE(r.year);
    EXPECT_EQ(easterSunday(r.year), (Date{r.year, r.month, r.day}));
  }
}

// Easter 2027 falls on 28 March: every feast of the year, the dates the saint table gives them
// now showing their saints, and Fete des Meres taking Fete Dieu's Sunday.
TEST(MovableFeasts, theYearOfEaster2027) {
  const std::pair<const char*, const char*> cases[] = {
      {"09/02/2027", "Mardi gras"},
      {"10/02/2027", "Mercredi des Cendres"},
      {"14/02/2027", "Careme"},
      {"21/03/2027", "les Rameaux"},
      {"26/03/2027", "Vendredi Saint"},
      {"28/03/2027", "PAQUES"},  // the table's St Gontran gives way
      {"29/03/2027", "Lundi de Paques"},
      {"06/05/2027", "Ascension"},
      {"16/05/2027", "Pentecote"},
      {"17/05/2027", "Lundi de Pentecote"},
      {"30/05/2027", "Fete des Meres"},  // Fete Dieu falls on the same Sunday
      {"28/02/2027", "St Romain"},
      {"01/03/2027", "St Aubin"},
      {"05/03/2027", "Ste Olive"},
      {"09/04/2027", "St Gautier"},
      {"14/04/2027", "St Maxime"},
      {"16/04/2027", "St Benoit-Joseph"},
      {"17/04/2027", "St Anicet"},
      {"25/05/2027", "Ste Sophie"},
      {"28/05/2027", "St Germain"},
      {"04/06/2027", "Ste Clotilde"},
      {"05/06/2027", "St Igor"},
      {"18/06/2027", "St Leonce"},
      {"27/03/2027", "St Habib"},  // dates without a feast keep the table's name
      {"25/12/2027", "NOEL"},
  };
  for (const auto& [date, name] : cases) {
    SCOPED_TRACE(date);
    EXPECT_EQ(nameOn(date), name);
  }
}

TEST(MovableFeasts, leapDaysAndMothersDay) {
  const std::pair<const char*, const char*> cases[] = {
      {"29/02/2024", "St Auguste"},  // a leap day without a feast
      {"01/03/2024", "St Aubin"},    // takes no longer the entry of Mercredi des Cendres
      {"13/02/2024", "Mardi gras"},
      {"29/02/2028", "Mardi gras"},  // Easter on 16 April of a leap year: the feast wins
      {"28/02/2028", "St Romain"},
      {"01/03/2028", "Mercredi des Cendres"},
      {"31/05/2020", "Pentecote"},       // the last Sunday of May is Pentecost...
      {"07/06/2020", "Fete des Meres"},  // ...so Fete des Meres is a week later
      {"14/06/2020", "Fete Dieu"},
      {"26/05/2024", "Fete des Meres"},
      {"30/05/2024", "St Ferdinand"},
  };
  for (const auto& [date, name] : cases) {
    SCOPED_TRACE(date);
    EXPECT_EQ(nameOn(date), name);
  }
}

// With Easter on 16 April in a common year every feast falls on the date the saint table gives
// it, so that 1995 reads the same with the feasts moved and without.
TEST(MovableFeasts, easter1995IsTheSaintTable) {
  int feasts = 0, days = 0;
  for (int month = 1; month <= 12; ++month) {
    for (int day = 1; day <= daysInMonth(month, 1995); ++day, ++days) {
      const Date date{1995, month, day};
      SCOPED_TRACE(longDateText(day, month, 1995));
      const CalendarFacts facts = computeCalendarFacts(date);
      ASSERT_TRUE(saintOfDay(facts));
      EXPECT_EQ(saintOrMovableFeast(facts), saintOfDay(facts));
      if (movableFeastOn(date)) ++feasts;
    }
  }
  EXPECT_EQ(days, 365);
  EXPECT_EQ(feasts, 12);
}

}  // namespace
}  // namespace kavo
