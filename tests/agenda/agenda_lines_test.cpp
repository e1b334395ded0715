#include "agenda/agenda_lines.h"

#include <gtest/gtest.h>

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
      {"01/01/97;x", false}, {"xx/05/96;x", true},  {"9/05/96;x", false}, {"ab", false},
      {"01/", true},         {"PAUSE=OUI", false},  {"", false},         {"10/05/26;x", true},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(isPastAgendaLine(c.line, Date{1996, 5, 10}), c.past);
  }
}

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
    SCOPED_TRACE(testing::Message()
                 << c.line << " on " << c.today.day << "/" << c.today.month << "/" << c.today.year);
    EXPECT_EQ(isPastAgendaLine(c.line, c.today), c.past);
  }
}

TEST(AgendaLine, writesTwoDigitFields) {
  EXPECT_EQ(agendaLine({14, 7, 96, "X"}), "14/07/96;X");
  EXPECT_EQ(agendaLine({1, 2, 3, ""}), "01/02/03;");
}

TEST(AgendaScan, onlyLinesOfExactlyTodaysDateMatch) {
  struct Case {
    const char* line;
    bool today;
    const char* text;
  };
  // clang-format off
  const Case cases[] = {
      {"14/07/96;Feu", true, "Feu"},   {"14/07/96", true, ""},       {"14/07/96;", true, ""},
      {"14/07/96XFeu", true, "Feu"},   {"14/07/95;Ancien", false, ""}, {"14/7/96;X", false, ""},
      {"14/07/9", false, ""},          {"PAUSE=OUI", false, ""},      {"", false, ""},
      {" 14/07/96;X", false, ""},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::optional<std::string> text = todaysAgendaLineText(c.line, "14/07/96");
    EXPECT_EQ(text.has_value(), c.today);
    EXPECT_EQ(text.value_or("unchanged"), c.today ? c.text : "unchanged");
  }
}

}  // namespace
}  // namespace kavo
