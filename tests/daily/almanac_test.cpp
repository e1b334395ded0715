// The almanac's lines of a day (ALMANACH=OUI) on a table of days: each principal phase and the
// light between them (PyEphem's instants and fractions, to the minute and the per cent), a polar
// day and a polar night, a twilight that does not happen, each season in both hemispheres, the
// days the clocks change; and the rows they take under the lower bar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "daily/almanac_lines.h"
#include "daily/daily_report.h"
#include "daily/daily_run.h"
#include "daily/day_report.h"
#include "daily/rise_set_texts.h"
#include "devices/memory_devices.h"
#include "support/time_zone.h"
#include "terminal/console.h"
#include "text/cp437.h"

namespace kavo {
namespace {

constexpr Place Lyon{4.84, 45.76};
constexpr Place Noumea{166.45, -22.27};
constexpr Place Tromso{18.9, 69.6};

SettingsReading almanacReading(Place place, bool localTime = false) {
  SettingsReading r;
  r.found = true;
  r.settings.place = place;
  r.settings.coordinateLines = CoordinateLines::ReadWhole;
  r.settings.almanac = true;
  r.settings.localTime = localTime;
  return r;
}

DayReport reportOf(const Date& date, const SettingsReading& reading) {
  return computeDayReport(date, {12, 0, 0}, reading, localDaysFor(date, reading.settings));
}

// The almanac's lines as UTF-8.
std::vector<std::string> linesOf(const DayReport& report) {
  std::vector<std::string> lines;
  if (!report.almanac) return lines;
  for (const std::string& line : almanacLines(*report.almanac)) lines.push_back(cp437ToUtf8(line));
  return lines;
}

struct Case {
  const char* what;
  Date date;
  Place place;
  const char* zone;  // HEURE=LOCALE in that zone; nullptr: UT
  std::size_t line;  // the line checked, 0 the Moon's
  const char* text;
};

TEST(Almanac, theLinesOfATableOfDays) {
  const Case cases[] = {
      // PyEphem: new moon 7 January 2027 20:24:19 UT, first quarter 15 January 20:34:28, full
      // moon 22 January 12:17:18, last quarter 29 January 10:55:24; the light at noon of
      // 10 January 6.2 %, of 20 January 94.0 %, of 25 January 87.7 % (waning).
      {"new moon", {2027, 1, 7}, Lyon, nullptr, 0, "Lune : Nouvelle lune à 20:24"},
      {"first quarter", {2027, 1, 15}, Lyon, nullptr, 0, "Lune : Premier quartier à 20:34"},
      {"full moon", {2027, 1, 22}, Lyon, nullptr, 0, "Lune : Pleine lune à 12:17"},
      {"last quarter", {2027, 1, 29}, Lyon, nullptr, 0, "Lune : Dernier quartier à 10:55"},
      {"full moon, Paris's clock",
       {2027, 1, 22},
       Lyon,
       "Europe/Paris",
       0,
       "Lune : Pleine lune à 13:17"},
      {"waxing", {2027, 1, 10}, Lyon, nullptr, 0, "Lune : croissante, éclairée à 6 %"},
      {"waxing gibbous", {2027, 1, 20}, Lyon, nullptr, 0, "Lune : croissante, éclairée à 94 %"},
      {"waning", {2027, 1, 25}, Lyon, nullptr, 0, "Lune : décroissante, éclairée à 88 %"},
      // The Sun above the horizon all day, and below it; civil twilight neither begins nor ends
      // on a day of midnight sun, nor on a May day when the Sun sets but not 6 degrees deep.
      {"polar day", {2027, 6, 21}, Tromso, nullptr, 1, "Jour : 24 h"},
      {"polar day's twilight", {2027, 6, 21}, Tromso, nullptr, 2, "Aube -----, crépuscule -----"},
      {"polar night", {2027, 12, 21}, Tromso, nullptr, 1, "Nuit polaire"},
      {"white night", {2027, 5, 16}, Tromso, nullptr, 2, "Aube -----, crépuscule -----"},
      // PyEphem: the March equinox of 2027 at 20:24:32 UT, the June solstice 14:10:50, the
      // September equinox 06:01:33 (06:01:12 here, within the 2 minutes of the accuracy
      // test), the December solstice 02:41:53.
      {"spring", {2027, 3, 20}, Lyon, nullptr, 3, "Printemps à 20:25"},
      {"summer", {2027, 6, 21}, Lyon, nullptr, 3, "Été à 14:11"},
      {"autumn", {2027, 9, 23}, Lyon, nullptr, 3, "Automne à 6:01"},
      {"winter", {2027, 12, 22}, Lyon, nullptr, 3, "Hiver à 2:42"},
      {"the south's autumn", {2027, 3, 20}, Noumea, nullptr, 3, "Automne à 20:25"},
      {"the south's winter", {2027, 6, 21}, Noumea, nullptr, 3, "Hiver à 14:11"},
      {"the south's spring", {2027, 9, 23}, Noumea, nullptr, 3, "Printemps à 6:01"},
      {"the south's summer", {2027, 12, 22}, Noumea, nullptr, 3, "Été à 2:42"},
      {"spring, Nouméa's clock", {2027, 3, 21}, Noumea, "Pacific/Noumea", 3, "Automne à 7:25"},
      // The clocks go forward at 2:00 CET, and back at 3:00 CEST.
      {"spring forward",
       {2027, 3, 28},
       Lyon,
       "Europe/Paris",
       3,
       "Changement d'heure à 2:00 : CET puis CEST"},
      {"fall back",
       {2027, 10, 31},
       Lyon,
       "Europe/Paris",
       3,
       "Changement d'heure à 3:00 : CEST puis CET"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<test::ScopedTimeZone> zone =
        c.zone ? std::optional<test::ScopedTimeZone>(std::in_place, c.zone) : std::nullopt;
    const std::vector<std::string> lines =
        linesOf(reportOf(c.date, almanacReading(c.place, c.zone)));
    ASSERT_GT(lines.size(), c.line);
    EXPECT_EQ(lines[c.line], c.text);
  }
}

// The day's length is the report's own sunset less its sunrise, and yesterday's the same.
TEST(Almanac, theDaysLengthByTheReportsOwnTimes) {
  const std::tuple<Date, Place, const char*> cases[] = {
      {{2027, 3, 20}, Lyon, nullptr},
      {{2027, 6, 21}, Lyon, "Europe/Paris"},
      {{2027, 3, 28}, Lyon, "Europe/Paris"},  // a day of 23 hours: the clock's own times
      {{2027, 7, 1}, Noumea, nullptr},        // in UT the Sun sets before it rises
  };
  for (const auto& [date, place, zoneName] : cases) {
    SCOPED_TRACE(longDateText(date.day, date.month, date.year));
    const std::optional<test::ScopedTimeZone> zone =
        zoneName ? std::optional<test::ScopedTimeZone>(std::in_place, zoneName) : std::nullopt;
    const SettingsReading reading = almanacReading(place, zoneName);
    const auto minutesOf = [&reading](const Date& d) {
      const RiseSetTexts t = riseSetReportOf(reportOf(d, reading).riseSet).texts;
      const auto minute = [](const std::string& hm) {
        return std::stoi(hm.substr(0, 2)) * 60 + std::stoi(hm.substr(3, 2));
      };
      return (minute(t[3]) - minute(t[2]) + 1440) % 1440;
    };
    const int today = minutesOf(date), yesterday = minutesOf(addDays(date, -1));
    const int change = today - yesterday;
    std::string expected =
        "Jour : " + std::to_string(today / 60) + " h " + std::to_string(today % 60) + " min, ";
    expected += change == 0 ? "autant qu'hier"
                            : std::to_string(change > 0 ? change : -change) +
                                  (change > 0 ? " min de plus qu'hier" : " min de moins qu'hier");
    const std::vector<std::string> lines = linesOf(reportOf(date, almanacReading(place, zoneName)));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], expected);
  }
}

// Without ALMANACH=OUI nothing is computed; with it the lines follow the lower bar, below the
// coordinate warning when it shows, and the rows the report keeps count them.
TEST(Almanac, theRowsUnderTheLowerBar) {
  SettingsReading off = almanacReading(Lyon);
  off.settings.almanac = false;
  EXPECT_FALSE(reportOf({2027, 3, 20}, off).almanac);
  EXPECT_EQ(reportRows(reportOf({2027, 3, 20}, off)), 12);

  for (const bool warned : {false, true}) {
    SCOPED_TRACE(warned ? "with the warning" : "without the warning");
    SettingsReading on = almanacReading(Lyon);
    if (warned) on.settings.coordinateLines = CoordinateLines::NotANumber;
    const DayReport report = reportOf({2027, 3, 20}, on);
    TestDevices t;
    showDailyReportBars(t.console, report, ColourSet);
    showDailyReportBody(t.console, report, ColourSet);
    if (warned) showCoordinateWarning(t.console, ColourSet);
    const std::vector<std::string> lines = almanacLines(*report.almanac);
    ASSERT_EQ(lines.size(), 4u);  // the Moon, the day, twilight, spring
    showAlmanacLines(t.console, lines, firstRowUnderReport(report), ColourSet);
    const int first = warned ? 14 : 13;
    EXPECT_EQ(rowText(t.console.screen, first).substr(4, lines[0].size()), lines[0]);
    EXPECT_EQ(rowText(t.console.screen, first + 3).substr(4, lines[3].size()), lines[3]);
    EXPECT_EQ(reportRows(report), first + 3);
    EXPECT_EQ(reportRowsOnScreen(t.console.screen), first + 3);
  }
}

}  // namespace
}  // namespace kavo
