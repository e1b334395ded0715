/*
 * Checks the day report as a value, with no screen drawn and no report file written. A
 * SettingsReading built in memory goes into computeDayReport with a fixed date and time, and the
 * resulting fields are compared with a reference table or with hand-written cases. The row count
 * is checked from two sides: reportRows derives it from the report value, reportRowsOnScreen from
 * the cells of a screen.
 */
#include "daily/day_report.h"

#include <gtest/gtest.h>

#include "daily/daily_report.h"
#include "daily/report_texts.h"
#include "daily/rise_set_texts.h"
#include "support/daily_cases.h"
#include "terminal/console.h"

namespace kavo {
namespace {

// What KAVO.DAT would give with the place of a row of the reference table.
SettingsReading readingAt(double longitudeEast, double latitude) {
  SettingsReading r;
  r.found = true;
  r.settings.place = {longitudeEast, latitude};
  // Marks the coordinates as properly read, so that the report carries no coordinate warning.
  r.settings.coordinateLines = CoordinateLines::ReadWhole;
  return r;
}

TEST(DayReport, everyRowOfTheReferenceTableIsOneValue) {
  const std::vector<test::DailyCase> cases = test::readDailyCases();
  // Pins the table's size: an empty or shortened table would otherwise let the loop pass with
  // little or nothing checked.
  ASSERT_EQ(cases.size(), 60u);
  for (const test::DailyCase& c : cases) {
    SCOPED_TRACE(c.line);
    // Each part of the time has one digit, so the clock text below also proves the zero padding.
    const DayReport r = computeDayReport(Date{c.year, c.month, c.day}, {9, 5, 7},
                                         readingAt(c.longitudeEast, c.latitude));
    EXPECT_EQ(r.facts.weekday, c.weekday);
    EXPECT_EQ(r.facts.dayOfYear, c.dayOfYear);
    EXPECT_EQ(r.facts.weekNumber, c.weekNumber);
    EXPECT_EQ(r.saint, c.saint);
    EXPECT_EQ(r.headerText, " " + texts::dayName(c.weekday) + " " + c.date.substr(0, 2) + " " +
                                texts::monthName(c.month) + " " + std::to_string(c.year) + " ");
    // The table holds the times as text, so the computed events are formatted before they are
    // compared.
    const RiseSetReport shown = riseSetReportOf(r.riseSet);
    EXPECT_EQ(shown.screenFields, c.screen);
    EXPECT_EQ(shown.texts, c.texts);
    EXPECT_EQ(r.clockText, "09:05:07");
  }
}

TEST(DayReport, agendaTextHintAndWarningComeFromTheReading) {
  struct Case {
    const char* name;
    bool found;
    CoordinateLines coordinates;
    std::vector<std::string> agendaTexts;
    std::string reportAgendaText;
    bool hint, warning;
  };
  // Two of these joined by " / " make 403 characters; the cut at 255 keeps the first text, the
  // separator and 52 characters of the second.
  const std::string long200(200, 'a');
  // No text at all gives a single space, while one empty text gives an empty string. The hint
  // follows a missing KAVO.DAT and the warning an unreadable coordinate; a merely absent
  // coordinate line raises neither.
  const Case cases[] = {
      {"no KAVO.DAT", false, CoordinateLines::Absent, {}, " ", true, false},
      {"an agenda text of today", true, CoordinateLines::ReadWhole, {"Bal"}, "Bal", false, false},
      {"an empty agenda text", true, CoordinateLines::ReadWhole, {""}, "", false, false},
      {"several joined in file order",
       true,
       CoordinateLines::ReadWhole,
       {"Feu", "", "Bal"},
       "Feu /  / Bal",
       false,
       false},
      {"control characters as ?",
       true,
       CoordinateLines::ReadWhole,
       {"a\x1b[2Jb", "c\x7f"},
       "a?[2Jb / c?",
       false,
       false},
      {"cut to 255 characters",
       true,
       CoordinateLines::ReadWhole,
       {long200, long200},
       (long200 + " / " + long200).substr(0, 255),
       false,
       false},
      {"a coordinate not a number", true, CoordinateLines::NotANumber, {}, " ", false, true},
      {"no coordinate line", true, CoordinateLines::Absent, {}, " ", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsReading reading;
    reading.found = c.found;
    reading.settings.coordinateLines = c.coordinates;
    reading.todaysAgendaTexts = c.agendaTexts;
    const DayReport r = computeDayReport(Date{1996, 7, 14}, {23, 59, 59}, reading);
    EXPECT_EQ(r.agendaText, c.reportAgendaText);
    EXPECT_EQ(r.agendaTexts, c.agendaTexts) << "the screen's texts as they are";
    EXPECT_EQ(r.setupHint, c.hint);
    EXPECT_EQ(r.coordinateWarning, c.warning);
    // Two texts cost no extra row. Of the three in "Feu", "", "Bal" one goes under the bar, giving
    // 12 + 1 = 13 rows; the empty one counts too.
    const int underBar = c.agendaTexts.size() > 2 ? 1 : 0;
    EXPECT_EQ(reportRows(r), (c.warning ? 13 : 12) + underBar);
  }
}

TEST(DayReport, onlyAReportOnTheScreenKeepsRows) {
  TextScreen blank;
  EXPECT_EQ(reportRowsOnScreen(blank), 0);
  TextScreen oneBar = blank;
  for (int column = 1; column <= 79; ++column) oneBar.at(column, 2).ch = 0xC4;
  oneBar.at(80, 2).ch = '-';
  EXPECT_EQ(reportRowsOnScreen(oneBar), 0) << "the lower bar is not drawn yet";
}

}  // namespace
}  // namespace kavo
