/*
 * Checks how a line of the agenda becomes a date and then events: which lines hold a date at all,
 * when a line is past, how one is written, on which days of a span it falls and which of its days
 * comes next. Several tests are tables run by one loop, which traces the line so that a failure
 * names its row. Today and the span are passed in as arguments, so no case depends on a clock or a
 * file.
 */
#include "agenda/agenda_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kavo {
namespace {

TEST(PastEntryRule, comparesDatesAsNineteenHundredPlusTheTwoDigits) {
  struct Case {
    const char* line;
    bool past;
  };
  // clang-format off
  const Case cases[] = {
      {"09/05/96;x", true},  {"10/05/96;x", false}, {"11/05/96", false}, {"31/12/95;x", true},
      {"01/01/97;x", false}, {"9/05/96;x", false},  {"ab", false},       {"PAUSE=OUI", false},
      {"", false},           {"10/05/26;x", true},  {"09/05/96X", true},
      // No date in its places: no agenda line, never dropped.
      {"xx/05/96;x", false}, {"01/", false},        {"NB/ rappel tel. 01 23", false},
      {"15/3/96;x", false},  {"31/04/96;x", false}, {"00/05/96;x", false},
      // Four digits of year: that year, never the first two of them.
      {"24/12/2027;x", false}, {"09/05/1996;x", true}, {"10/05/1996;x", false},
      {"24/12/2027", false},   {"09/05/1900;x", false}, {"09/05/2100;x", false},
      // Every year: never past.
      {"09/05;x", false},    {"15/03;Anniversaire de Maman", false}, {"29/02;x", false},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(isPastAgendaLine(c.line, Date{1996, 5, 10}), c.past);
  }
}

// Today's year takes part by its last two digits: 31/12/99 is kept on 1 January 2000, since 99 is
// compared with 0, and 01/03/23 is past on 29 February 2024, since 23 is below 24.
TEST(PastEntryRule, countsTheLeapDayOfTheCalendar) {
  // The years of the lines and of today count from 1900 and take the calendar's leap rule, so
  // that 29 February 2000 is a day of its own, before 1 March.
  struct Case {
    const char* line;
    Date today;
    bool past;
  };
  // clang-format off
  const Case cases[] = {
      {"29/02/00;x", {2000, 3, 1}, true},   {"29/02/00;x", {2000, 2, 29}, false},
      {"28/02/00;x", {2000, 2, 29}, true},  {"01/03/00;x", {2000, 2, 29}, false},
      {"31/12/99;x", {2000, 1, 1}, false},  {"31/12/99;x", {2100, 1, 1}, false},
      {"29/02/24;x", {2024, 3, 1}, true},   {"01/03/23;x", {2024, 2, 29}, true},
  };
  // clang-format on
  for (const Case& c : cases) {
    // The same line comes with more than one day, 29/02/00 for instance, so the trace needs the
    // day as well to name the row.
    SCOPED_TRACE(testing::Message()
                 << c.line << " on " << c.today.day << "/" << c.today.month << "/" << c.today.year);
    EXPECT_EQ(isPastAgendaLine(c.line, c.today), c.past);
  }
}

// Day and month are padded with a zero because the reader takes two digits only: 5/03/27 is no
// agenda line. The semicolon is written even when the text is empty.
TEST(AgendaLine, writesTwoDigitFields) {
  EXPECT_EQ(agendaLine({14, 7, 96, "X"}), "14/07/96;X");
  EXPECT_EQ(agendaLine({1, 2, 3, ""}), "01/02/03;");
}

// A year of 0 leaves the year out of the written line. Read back, 29/02/00 gives a year of 0 too,
// so there the form, not the number, tells a yearly line from a dated one.
TEST(AgendaLine, writesEveryYearWithoutAYear) {
  EXPECT_EQ(agendaLine({15, 3, 0, "Anniversaire"}), "15/03;Anniversaire");
}

// After a two-digit year the line may end or go on with a character such as X, while the other two
// forms need their semicolon: 24/12/2027 and 15/03 alone are refused. The day must exist in its
// month and year, so 29/02/01 fails; 29/02 without a year passes, as some years have it.
TEST(AgendaLineForms, onlyTheThreeFormsWithARealDateAreAgendaLines) {
  using F = AgendaForm;
  struct Case {
    const char* line;
    bool agenda;
    // Where agenda is false, the form and the numbers are fillers that the loop never compares.
    F form;
    int day, month, year;
    // The offset just after the separator: 8 + 1, 10 + 1 or 5 + 1. For 14/07/96, eight characters
    // long, it is 9 and lies past the end, so a reader of the text must check the length first.
    std::size_t textStart;
  };
  // clang-format off
  const Case cases[] = {
      {"14/07/96;Feu",        true,  F::TwoDigitYear,  14, 7, 96,   9},
      {"14/07/96XFeu",        true,  F::TwoDigitYear,  14, 7, 96,   9},
      {"14/07/96",            true,  F::TwoDigitYear,  14, 7, 96,   9},
      {"29/02/00;x",          true,  F::TwoDigitYear,  29, 2, 0,    9},
      {"29/02/01;x",          false, F::TwoDigitYear,  0, 0, 0,     0},
      {"31/06/27;x",          false, F::TwoDigitYear,  0, 0, 0,     0},
      {"24/12/2027;Réveillon", true, F::FourDigitYear, 24, 12, 2027, 11},
      {"01/01/1901;x",        true,  F::FourDigitYear, 1, 1, 1901,  11},
      {"31/12/2099;x",        true,  F::FourDigitYear, 31, 12, 2099, 11},
      {"31/12/1900;x",        false, F::FourDigitYear, 0, 0, 0,     0},
      {"01/01/2100;x",        false, F::FourDigitYear, 0, 0, 0,     0},
      {"29/02/2100;x",        false, F::FourDigitYear, 0, 0, 0,     0},
      {"29/02/2028;x",        true,  F::FourDigitYear, 29, 2, 2028, 11},
      {"29/02/2027;x",        false, F::FourDigitYear, 0, 0, 0,     0},
      {"24/12/2027",          false, F::FourDigitYear, 0, 0, 0,     0},
      {"24/12/2027 x",        false, F::FourDigitYear, 0, 0, 0,     0},
      {"15/03;Anniversaire",  true,  F::EveryYear,     15, 3, 0,    6},
      {"29/02;x",             true,  F::EveryYear,     29, 2, 0,    6},
      {"30/02;x",             false, F::EveryYear,     0, 0, 0,     0},
      {"15/03",               false, F::EveryYear,     0, 0, 0,     0},
      {"15/3/27;Dentiste",    false, F::EveryYear,     0, 0, 0,     0},
      {"5/03/27;x",           false, F::EveryYear,     0, 0, 0,     0},
      {"15/13/27;x",          false, F::EveryYear,     0, 0, 0,     0},
      {"NB/ rappel tel. 01 23", false, F::EveryYear,   0, 0, 0,     0},
      {"FR/EN notes",         false, F::EveryYear,     0, 0, 0,     0},
      {"14/07/9",             false, F::EveryYear,     0, 0, 0,     0},
      {" 14/07/96;X",         false, F::EveryYear,     0, 0, 0,     0},
      {"PAUSE=OUI",           false, F::EveryYear,     0, 0, 0,     0},
      {"",                    false, F::EveryYear,     0, 0, 0,     0},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::optional<AgendaLineDate> d = agendaLineDate(c.line);
    ASSERT_EQ(d.has_value(), c.agenda);
    // Here both sides agree that the line has no date, and reading through the empty optional
    // would be undefined.
    if (!d) continue;
    EXPECT_EQ(d->form, c.form);
    EXPECT_EQ(d->day, c.day);
    EXPECT_EQ(d->month, c.month);
    EXPECT_EQ(d->year, c.year);
    EXPECT_EQ(d->textStart, c.textStart);
  }
}

// The texts of the events of a line on the days from first, days of them, as "yyyy-mm-dd text".
std::vector<std::string> eventsOf(const char* line, Date first, int days) {
  std::vector<AgendaEvent> events;
  addAgendaEvents(line, first, days, events);
  std::vector<std::string> out;
  for (const AgendaEvent& e : events) {
    // The numbers get no leading zero: 1 March 2099 comes out as 2099-3-1, and the expected texts
    // are written that way.
    out.push_back(std::to_string(e.date.year) + "-" + std::to_string(e.date.month) + "-" +
                  std::to_string(e.date.day) + " " + e.text);
  }
  return out;
}

// A span of one day stands for today, 14 July 1996. A null text means no event, an empty one an
// event without text, as 14/07/96 alone gives. 14/07/2096 shares its last two digits with today
// but is matched by its whole year.
TEST(AgendaEvents, onlyLinesOfTodaysDateFallOnToday) {
  struct Case {
    const char* line;
    const char* text;  // nullptr: not today
  };
  // clang-format off
  const Case cases[] = {
      {"14/07/96;Feu", "Feu"}, {"14/07/96", ""},          {"14/07/96;", ""},
      {"14/07/96XFeu", "Feu"}, {"14/07/95;Ancien", nullptr}, {"14/7/96;X", nullptr},
      {"14/07/9", nullptr},    {"PAUSE=OUI", nullptr},    {"", nullptr},
      {" 14/07/96;X", nullptr}, {"14/07/1996;Quatre", "Quatre"}, {"14/07/1995;x", nullptr},
      {"14/07;Fête", "Fête"},  {"14/07/2096;x", nullptr},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::vector<std::string> events = eventsOf(c.line, Date{1996, 7, 14}, 1);
    if (!c.text) {
      EXPECT_TRUE(events.empty());
    } else {
      // Stops the test unless there is exactly one event, as events[0] does not exist in an empty
      // list.
      ASSERT_EQ(events.size(), 1U);
      EXPECT_EQ(events[0], std::string("1996-7-14 ") + c.text);
    }
  }
}

TEST(AgendaEvents, aYearlyLineFallsOnEachYearAndTheLeapDayOnLeapYearsOnly) {
  using V = std::vector<std::string>;
  // 365 + 365 + 366 days run from 1 January 2026 to 31 December 2028, so 15 March comes three
  // times.
  EXPECT_EQ(eventsOf("15/03;A", Date{2026, 1, 1}, 3 * 365 + 1),
            (V{"2026-3-15 A", "2027-3-15 A", "2028-3-15 A"}));
  // Eight years with two leap days, 2025 to 2032: the six other years give no event, not one moved
  // to 28 February or 1 March.
  EXPECT_EQ(eventsOf("29/02;B", Date{2025, 1, 1}, 8 * 365 + 2), (V{"2028-2-29 B", "2032-2-29 B"}));
  // Across a year's end.
  EXPECT_EQ(eventsOf("01/01;N", Date{2027, 12, 31}, 2), (V{"2028-1-1 N"}));
  // A dated line once, in its own year only; a two-digit year in each century that ends so.
  EXPECT_EQ(eventsOf("01/01/2028;D", Date{2027, 12, 31}, 400), (V{"2028-1-1 D"}));
  // The 400 days reach into February 2029 and so hold 1 January twice; the digits 28 match the
  // first of them only.
  EXPECT_EQ(eventsOf("01/01/28;D", Date{2027, 12, 31}, 400), (V{"2028-1-1 D"}));
  EXPECT_EQ(eventsOf("31/12/2099;E", Date{2099, 12, 30}, 2), (V{"2099-12-31 E"}));
  EXPECT_EQ(eventsOf("01/01/1901;F", Date{1901, 1, 1}, 1), (V{"1901-1-1 F"}));
}

// The calendar's leap rule holds up to 2099: a span past its end once ran into 2100 and found
// 29/02/2100 there, a day that does not exist. The events stop at 31/12/2099.
TEST(AgendaEvents, noEventFallsPastTheLastYearOfTheCalendar) {
  using V = std::vector<std::string>;
  // Counted on, 366 days from here would end on 31 December 2100 and give the line a second event.
  EXPECT_EQ(eventsOf("31/12;Y", Date{2099, 12, 31}, 366), (V{"2099-12-31 Y"}));
  for (const char* line : {"01/01;Y", "29/02;B", "01/01/00;D", "29/02/00;D"}) {
    SCOPED_TRACE(line);
    // The span starts after 1 January 2099 and that year has no leap day, so the first two lines
    // could only fall in 2100. The lines of year 00 would match 2100 as well if the span ran on.
    EXPECT_EQ(eventsOf(line, Date{2099, 2, 28}, 366), V{});
  }
  // The part of the same span that lies before the limit still gives its events.
  EXPECT_EQ(eventsOf("01/03;M", Date{2099, 2, 28}, 366), (V{"2099-3-1 M"}));
}

TEST(AgendaEvents, sortByDateKeepsTheFileOrderOfADay) {
  std::vector<AgendaEvent> events = {
      {{2027, 3, 2}, "b1"}, {{2027, 3, 1}, "a"}, {{2027, 3, 2}, "b2"}, {{2026, 12, 31}, "z"}};
  // The sort must be stable: b1 and b2 share a day and differ only in the order they came in.
  sortByDate(events);
  std::vector<std::string> texts;
  for (const AgendaEvent& e : events) texts.push_back(e.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"z", "a", "b1", "b2"}));
}

// Today counts as the next day, so 15/03 on 15 March 2027 gives that very day and a day later
// gives 2028. A dated line that has gone by gives none.
TEST(AgendaEvents, theNextDayOfALineIsItsOwnOrTheNextYearsThatHasIt) {
  struct Case {
    const char* line;
    Date today;
    std::optional<Date> next;
  };
  // clang-format off
  const Case cases[] = {
      {"15/03;x",      {2027, 3, 15}, Date{2027, 3, 15}}, {"15/03;x",     {2027, 3, 16}, Date{2028, 3, 15}},
      {"29/02;x",      {2027, 3, 1},  Date{2028, 2, 29}}, {"29/02;x",     {2028, 2, 29}, Date{2028, 2, 29}},
      {"01/01/2030;x", {2027, 3, 1},  Date{2030, 1, 1}},  {"01/01/2027;x", {2027, 3, 1}, std::nullopt},
      {"01/04/27;x",   {2027, 3, 1},  Date{2027, 4, 1}},  {"01/01/27;x",  {2027, 3, 1},  std::nullopt},
      // None past the calendar's last year.
      {"29/02;x",      {2096, 3, 1},  std::nullopt},      {"01/01;x",     {2099, 12, 31}, std::nullopt},
      {"31/12;x",      {2099, 12, 31}, Date{2099, 12, 31}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::optional<AgendaLineDate> d = agendaLineDate(c.line);
    ASSERT_TRUE(d);
    EXPECT_EQ(nextDateOf(*d, c.today), c.next);
  }
}

TEST(AgendaEvents, theNextDayRunsOverMonthsAndYears) {
  EXPECT_EQ(nextDay({2027, 1, 31}), (Date{2027, 2, 1}));
  // The two cases from 28 February differ only in the year: 2028 has a 29th, 2027 goes straight to
  // March.
  EXPECT_EQ(nextDay({2028, 2, 28}), (Date{2028, 2, 29}));
  EXPECT_EQ(nextDay({2027, 2, 28}), (Date{2027, 3, 1}));
  EXPECT_EQ(nextDay({2027, 12, 31}), (Date{2028, 1, 1}));
}

}  // namespace
}  // namespace kavo
