#include "calendar/movable_feasts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "calendar/saints.h"
#include "support/date_text.h"

namespace kavo {
namespace {

std::string nameOn(const char* date, std::optional<Season> season = std::nullopt) {
  return saintOrMovableFeast(computeCalendarFacts(test::dateOf(date)), season).value_or("(none)");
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
// now showing their saints, and Fete des Meres on Fete Dieu's Sunday beside it.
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
      {"30/05/2027", "Fete des Meres - Fete Dieu"},  // both on the same Sunday
      {"03/01/2027", "Epiphanie"},
      {"25/04/2027", "Jour du Souvenir"},
      {"09/05/2027", "Fete Jeanne d'Arc"},
      {"20/06/2027", "Fete des Peres"},
      {"28/11/2027", "AVENT"},
      {"08/01/2027", "St Lucien"},
      {"30/04/2027", "St Robert"},
      {"14/05/2027", "St Matthias"},
      {"03/12/2027", "St Francois-Xavier"},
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
// it, and in 1995 the seasons began on the table's dates too (UT): 1995 reads the same with the
// year's names moved and without, but for the spring's name mended and Fete des Peres, which
// the table lacks, beside Fete Dieu.
TEST(MovableFeasts, easter1995IsTheSaintTable) {
  const std::pair<Date, Season> seasons1995[] = {{{1995, 3, 21}, Season::Spring},
                                                 {{1995, 6, 21}, Season::Summer},
                                                 {{1995, 9, 23}, Season::Autumn},
                                                 {{1995, 12, 22}, Season::Winter}};
  int feasts = 0, days = 0, different = 0;
  for (int month = 1; month <= 12; ++month) {
    for (int day = 1; day <= daysInMonth(month, 1995); ++day, ++days) {
      const Date date{1995, month, day};
      SCOPED_TRACE(longDateText(day, month, 1995));
      const CalendarFacts facts = computeCalendarFacts(date);
      std::optional<Season> season;
      for (const auto& [on, s] : seasons1995) {
        if (on == date) season = s;
      }
      ASSERT_TRUE(saintOfDay(facts));
      const std::string moved = saintOrMovableFeast(facts, season).value_or("");
      if (date == Date{1995, 3, 21}) {
        EXPECT_EQ(moved, "PRINTEMPS");
      } else if (date == Date{1995, 6, 18}) {
        EXPECT_EQ(moved, "Fete Dieu - Fete des Peres");
      } else {
        EXPECT_EQ(moved, *saintOfDay(facts));
      }
      different += moved != *saintOfDay(facts);
      feasts += static_cast<int>(movableFeastsOn(date).size());
    }
  }
  EXPECT_EQ(days, 365);
  EXPECT_EQ(feasts, 17);
  EXPECT_EQ(different, 2);
}

// The feasts of a Sunday from 1901 to 2099 against Python's datetime, which counts each as its
// rule is worded (tests/tools/feast_reference.py): each falls on its day and on no other.
TEST(MovableFeasts, sundayFeastsAgainstPythonsDatetime) {
  std::ifstream in(KAVO_TEST_SOURCE_DIR "/data/feast-reference.tsv");
  const char* names[] = {"Epiphanie", "Jour du Souvenir", "Fete Jeanne d'Arc", "Fete des Peres",
                         "AVENT"};
  int years = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    int year = 0;
    fields >> year;
    SCOPED_TRACE(line);
    std::vector<std::string> dates(std::size(names));
    for (std::string& d : dates) fields >> d;
    ASSERT_TRUE(fields);
    ++years;
    for (std::size_t i = 0; i < std::size(names); ++i) {
      const Date expected = test::dateOf((dates[i] + "/" + std::to_string(year)).c_str());
      int daysWithIt = 0;
      for (Date d{year, 1, 1}; d.year == year; d = addDays(d, 1)) {
        const std::vector<std::string_view> feasts = movableFeastsOn(d);
        if (std::find(feasts.begin(), feasts.end(), names[i]) == feasts.end()) continue;
        ++daysWithIt;
        EXPECT_EQ(d, expected) << names[i];
      }
      EXPECT_EQ(daysWithIt, 1) << names[i];
    }
  }
  EXPECT_EQ(years, 199);
}

// Two of the year's names on one day are joined, the movable before the fixed; a public holiday
// of fixed date keeps its name beside a feast; the season comes after the feasts.
TEST(MovableFeasts, aDayOfTwoNamesShowsBoth) {
  const std::tuple<const char*, std::optional<Season>, const char*> cases[] = {
      {"30/05/2027", std::nullopt, "Fete des Meres - Fete Dieu"},
      {"08/05/2059", std::nullopt, "Ascension - Victoire 1945"},
      {"01/05/2008", std::nullopt, "Ascension - Fete du travail"},
      {"25/04/2038", std::nullopt, "PAQUES - Jour du Souvenir"},
      {"20/06/2032", Season::Summer, "Fete des Peres - ETE"},
      {"20/03/2027", Season::Spring, "PRINTEMPS"},
      {"20/03/2027", Season::Autumn, "AUTOMNE"},  // the March equinox south of the equator
      {"21/06/2027", Season::Winter, "HIVER"},
      {"08/05/2027", std::nullopt, "Victoire 1945"},  // a holiday without a feast
      {"14/07/2027", std::nullopt, "Fete Nationale"},
  };
  for (const auto& [date, season, name] : cases) {
    SCOPED_TRACE(date);
    EXPECT_EQ(nameOn(date, season), name);
  }
}

// The dates that the table gives a name which the year puts elsewhere show the saint of the
// French civil calendar; the seasons' dates among them when no season begins there.
TEST(MovableFeasts, theSaintsOfTheDatesANameLeaves) {
  const std::pair<const char*, const char*> cases[] = {
      {"08/01/2027", "St Lucien"},
      {"28/02/2027", "St Romain"},
      {"01/03/2027", "St Aubin"},
      {"05/03/2027", "Ste Olive"},
      {"21/03/2028", "Ste Clemence"},
      {"09/04/2027", "St Gautier"},
      {"14/04/2027", "St Maxime"},
      {"16/04/2027", "St Benoit-Joseph"},
      {"17/04/2027", "St Anicet"},
      {"30/04/2027", "St Robert"},
      {"14/05/2027", "St Matthias"},
      {"25/05/2027", "Ste Sophie"},
      {"28/05/2027", "St Germain"},
      {"04/06/2027", "Ste Clotilde"},
      {"05/06/2027", "St Igor"},
      {"18/06/2027", "St Leonce"},
      {"21/06/2027", "St Rodolphe"},
      {"23/09/2027", "St Constant"},
      {"03/12/2027", "St Francois-Xavier"},
      {"22/12/2027", "Ste Francoise-Xaviere"},
      {"29/02/2028", "Mardi gras"},
      {"29/02/2024", "St Auguste"},
  };
  for (const auto& [date, name] : cases) {
    SCOPED_TRACE(date);
    EXPECT_EQ(nameOn(date), name);
  }
}

// Fete Dieu shares its Sunday with Fete des Meres in 27 of the 199 years from 1901 to 2099, and
// Ascension falls on 8 May in 2059, 2070, 2081 and 2092 of those from 2027 on.
TEST(MovableFeasts, sharedDaysOverTheCenturies) {
  int sharedWithMothersDay = 0;
  std::vector<int> ascensionOnVictory;
  for (int year = 1901; year <= 2099; ++year) {
    for (Date d{year, 5, 1}; d.month <= 6; d = addDays(d, 1)) {
      const std::vector<std::string_view> feasts = movableFeastsOn(d);
      const auto has = [&](std::string_view n) {
        return std::find(feasts.begin(), feasts.end(), n) != feasts.end();
      };
      if (has("Fete Dieu") && has("Fete des Meres")) ++sharedWithMothersDay;
      if (year >= 2027 && d == Date{year, 5, 8} && has("Ascension"))
        ascensionOnVictory.push_back(year);
    }
  }
  EXPECT_EQ(sharedWithMothersDay, 27);
  EXPECT_EQ(ascensionOnVictory, (std::vector<int>{2059, 2070, 2081, 2092}));
}

}  // namespace
}  // namespace kavo
