#include "astro/time_angle.h"

#include <gtest/gtest.h>

#include "calendar/calendar.h"

namespace kavo {
namespace {

TEST(ModifiedJulianDate, acrossTheReformAndLeapDays) {
  struct Case {
    const char* name;
    std::int16_t day, month, year;
    double hour;
    double mjd;
  };
  // clang-format off
  const Case cases[] = {
      {"J2000 noon",               1, 1, 2000, 12.0, 51544.5},
      {"MJD origin",               17, 11, 1858, 0, 0},
      {"last Julian day",          4, 10, 1582, 0, -100841},
      {"first Gregorian day",      15, 10, 1582, 0, -100840},
      {"leap day 2024",            29, 2, 2024, 0, 60369},
      {"day after the leap day",   1, 3, 2024, 0, 60370},
      {"1 January 2024",           1, 1, 2024, 0, 60310},
      {"28 February 1900",         28, 2, 1900, 0, 15078},
      {"1 March 1900 (no leap)",   1, 3, 1900, 0, 15079},
      {"29 February 2000",         29, 2, 2000, 0, 51603},
      {"1 March 2100",             1, 3, 2100, 0, 88128},
      {"hours add as days",        1, 1, 2024, 18.0, 60310.75},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(modifiedJulianDate(c.day, c.month, c.year, c.hour), c.mjd);
  }
}

TEST(ModifiedJulianDate, nonexistentReformDaysTakeTheGregorianCount) {
  // 5..14 October 1582 follow on from 15 October backwards, without complaint.
  EXPECT_DOUBLE_EQ(modifiedJulianDate(14, 10, 1582, 0), -100841);
  EXPECT_DOUBLE_EQ(modifiedJulianDate(5, 10, 1582, 0), -100850);
}

TEST(SiderealTime, atGreenwichAndEastOfIt) {
  EXPECT_NEAR(localMeanSiderealTime(51544.5, 0), 18.6973746, 1e-7);
  EXPECT_NEAR(localMeanSiderealTime(60310, -2.35), 6.8335087, 1e-7);
  // 15 degrees of longitude are one hour, eastward later.
  EXPECT_NEAR(localMeanSiderealTime(60310, -15) - localMeanSiderealTime(60310, 0), 1.0, 1e-9);
}

TEST(SiderealTime, staysWithinTheDay) {
  for (double mjd = 40000; mjd < 90000; mjd += 123.37) {
    for (double longitudeWest : {-180.0, -2.35, 0.0, 90.0, 180.0}) {
      const double lmst = localMeanSiderealTime(mjd, longitudeWest);
      ASSERT_GE(lmst, 0) << mjd << " " << longitudeWest;
      ASSERT_LT(lmst, 24) << mjd << " " << longitudeWest;
    }
  }
}

TEST(FractionalPart, bringsNegativesIntoZeroToOne) {
  const std::pair<double, double> cases[] = {
      {-3.0, 0}, {-0.25, 0.75}, {2.75, 0.75}, {0, 0}, {-1234.5, 0.5}, {7.125, 0.125},
  };
  for (const auto& [x, f] : cases) {
    SCOPED_TRACE(x);
    EXPECT_DOUBLE_EQ(fractionalPart(x), f);
  }
}

TEST(DegreeTrigonometry, takesDegrees) {
  EXPECT_NEAR(sinDeg(30), 0.5, 1e-12);
  EXPECT_NEAR(cosDeg(60), 0.5, 1e-12);
  EXPECT_NEAR(sinDeg(-90), -1, 1e-12);
  EXPECT_NEAR(cosDeg(180), -1, 1e-12);
}

TEST(TodayMjd, usesTheFourDigitYear) {
  struct Case {
    int year, month, day;
    double mjd;
  };
  const Case cases[] = {{2024, 1, 1, 60310}, {2000, 1, 1, 51544}, {1999, 12, 31, 51543},
                        {2024, 2, 29, 60369}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.day << "/" << c.month << "/" << c.year);
    EXPECT_DOUBLE_EQ(todayMjd(longDateText(c.day, c.month, c.year)), c.mjd);
  }
}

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
    const EventTimeTexts t = formatEventTime(c.hours);
    EXPECT_EQ(t.screenField, c.screen);
    EXPECT_EQ(t.reportText, c.report);
  }
}

}  // namespace
}  // namespace kavo
