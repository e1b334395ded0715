/*
 * Turns the rise and set search of one day into the results line of the screen and the four report
 * texts, and compares both with known values. The fixed cases, the reference table and the weekly
 * sweep all go through runReport, which also checks the width of the line each time. The sweep has
 * no expected times, so it checks form and range only. The last test calls detail::formatEventTime
 * directly, to pin down the rounding that the others see only in passing.
 */
#include "daily/rise_set_texts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "astro/time_angle.h"
#include "daily/internal.h"
#include "support/daily_cases.h"

namespace kavo {
namespace {

using test::ResultWidth;

struct Report {
  std::string screen;
  RiseSetTexts texts;
};

// Longitude is positive to the west here, but riseAndSetOfDay takes it positive to the east, hence
// the minus sign: Paris comes in as -2.35 and goes on as 2.35. The day starts at hour 0 of the
// date.
Report runReport(int year, int month, int day, double longitudeWest, double latitude) {
  const double mjd0 =
      modifiedJulianDate(static_cast<std::int16_t>(day), static_cast<std::int16_t>(month),
                         static_cast<std::int16_t>(year), 0);
  RiseSetReport report = riseSetReportOf(riseAndSetOfDay(mjd0, -longitudeWest, latitude));
  EXPECT_EQ(report.screenFields.size(), ResultWidth) << "the fields fill the results exactly";
  return {std::move(report.screenFields), std::move(report.texts)};
}

TEST(RiseSet, reportedOnTheResultsLine) {
  struct Case {
    const char* name;
    int year, month, day;
    double longitudeWest, latitude;
    const char* screen;
    // In the order Moon rise, Moon set, Sun rise, Sun set. Dashes stand for one missing event;
    // when a body has neither, both its texts are empty and a phrase fills its 18 columns of the
    // screen line.
    RiseSetTexts texts;
  };
  // clang-format off
  const Case cases[] = {
      {"Paris, 1 January 2000", 2000, 1, 1, -2.35, 48.85,
       "    2:26    13:08     7:44    16:04 ", {" 2:26", "13:08", " 7:44", "16:04"}},
      {"Paris, the Moon does not rise", 2024, 1, 4, -2.35, 48.85,
       "   -----    11:30     7:44    16:07 ", {"-----", "11:30", " 7:44", "16:07"}},
      {"Paris, the Moon does not set", 2024, 1, 17, -2.35, 48.85,
       "   10:40    -----     7:38    16:24 ", {"10:40", "-----", " 7:38", "16:24"}},
      {"70 N at midsummer", 2024, 6, 21, -25, 70,
       "   touj. invisible toujours visible ", {"", "", "", ""}},
      {"70 N at midwinter", 2024, 12, 21, -25, 70,
       "   20:37    10:48    touj. invisible", {"20:37", "10:48", "", ""}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Report r = runReport(c.year, c.month, c.day, c.longitudeWest, c.latitude);
    EXPECT_EQ(r.screen, c.screen);
    EXPECT_EQ(r.texts, c.texts);
  }
}

// The rise and set columns of the reference table; its calendar columns are checked in
// tests/calendar.
TEST(DailyReference, riseAndSetOfEveryRow) {
  const std::vector<test::DailyCase> cases = test::readDailyCases();
  EXPECT_EQ(cases.size(), 60u);
  for (const test::DailyCase& c : cases) {
    SCOPED_TRACE(c.line);
    // The table holds east longitudes, so the sign is turned here and turned back in runReport.
    const Report r = runReport(c.year, c.month, c.day, -c.longitudeEast, c.latitude);
    EXPECT_EQ(r.screen, c.screen);
    EXPECT_EQ(r.texts, c.texts);
  }
}

// A report text is the time of an event found between 0:00 and 24:00, the dashes, or empty.
void expectReportText(const std::string& text) {
  if (text.empty() || text == "-----") return;
  // These checks come before the digits are read because std::stoi throws on text without a
  // number. A failure leaves this helper only, and the sweep goes on.
  ASSERT_EQ(text.size(), 5u) << text;
  ASSERT_EQ(text[2], ':') << text;
  const int hours = std::stoi(text.substr(0, 2));
  const int minutes = std::stoi(text.substr(3, 2));
  // 24:00 is allowed, as an event just before midnight rounds up to it; 24:01 is not.
  EXPECT_TRUE(hours >= 0 && minutes >= 0 && minutes < 60 && hours * 60 + minutes <= 24 * 60)
      << text;
}

TEST(RiseSetProperty, everyWeekFrom1990To2100AtAGridOfPlaces) {
  using namespace std::chrono;
  const double latitudes[] = {-66.5, -10, 48.85, 70};
  const double longitudesWest[] = {-179.9, -2.35, 105};
  const sys_days first = year{1990} / January / 1;
  const sys_days last = year{2100} / December / 31;
  // Steps of seven days give 5,792 dates, each tried at 12 places, so about 69,500 reports.
  for (sys_days d = first; d <= last; d += days{7}) {
    const year_month_day ymd{d};
    const int y = static_cast<int>(ymd.year());
    const int m = static_cast<int>(static_cast<unsigned>(ymd.month()));
    const int dd = static_cast<int>(static_cast<unsigned>(ymd.day()));
    for (const double latitude : latitudes) {
      for (const double longitudeWest : longitudesWest) {
        SCOPED_TRACE(testing::Message() << dd << "/" << m << "/" << y << " at " << longitudeWest
                                        << " W, " << latitude << " N");
        const Report r = runReport(y, m, dd, longitudeWest, latitude);
        ASSERT_EQ(r.screen.size(), static_cast<std::size_t>(ResultWidth));
        for (const std::string& text : r.texts) expectReportText(text);
      }
    }
  }
}

// Half a minute rounds up: 8.49 minutes past 13:00 gives 13:08 and 8.5 gives 13:09. A full 60
// minutes carries into the hour, so 9.9999 gives 10:00, and 23.995 (23:59.7) gives 24:00 rather
// than 0:00 of the same day.
TEST(EventTime, roundsToTheMinuteWithoutWrapping) {
  struct Case {
    double hours;
    const char* screen;
    const char* report;
  };
  // clang-format off
  const Case cases[] = {
      {23.995,        "   24:00 ", "24:00"},
      {0.004,         "    0:00 ", " 0:00"},
      {9.9999,        "   10:00 ", "10:00"},
      {6 + 5 / 60.0,  "    6:05 ", " 6:05"},
      {12 + 34 / 60.0, "   12:34 ", "12:34"},
      {7.0,           "    7:00 ", " 7:00"},
      {13 + 8.49 / 60, "   13:08 ", "13:08"},
      {13 + 8.5 / 60, "   13:09 ", "13:09"},
      {24.0,          "   24:00 ", "24:00"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hours);
    const detail::EventTimeTexts t = detail::formatEventTime(c.hours);
    EXPECT_EQ(t.screenField, c.screen);
    EXPECT_EQ(t.reportText, c.report);
  }
}

}  // namespace
}  // namespace kavo
