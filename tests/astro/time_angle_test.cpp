/*
 * Checks the conversions from a calendar date to a Modified Julian Date and from there to sidereal
 * time, with the small numeric helpers beside them, against fixed numbers. Two day counts are
 * compared: modifiedJulianDate changes from the Julian to the Gregorian calendar in October 1582,
 * while todayMjd follows the calendar's own leap rule. The last test walks both day by day and
 * pins the two places where they part. The first takes day, month and year in that order, the
 * second a Date that starts with the year.
 */
#include "astro/time_angle.h"

#include <gtest/gtest.h>

#include "calendar/date.h"

namespace kavo {
namespace {

// Neighbouring rows pin the steps: 4 and 15 October 1582 are consecutive days, and 28 February and
// 1 March 1900 differ by one because the Gregorian count has no leap day between them.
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
  // Ten days back from 15 October: -100840 - 10 = -100850. The 14th thus shares -100841 with 4
  // October, so a number near the reform does not name a single date.
  EXPECT_DOUBLE_EQ(modifiedJulianDate(5, 10, 1582, 0), -100850);
}

TEST(SiderealTime, atGreenwichAndEastOfIt) {
  EXPECT_NEAR(localMeanSiderealTime(51544.5, 0), 18.6973746, 1e-7);
  // Longitude is positive to the west: -2.35 lies east of Greenwich and adds 2.35 / 15, about
  // 0.157 hours.
  EXPECT_NEAR(localMeanSiderealTime(60310, -2.35), 6.8335087, 1e-7);
  // 15 degrees of longitude are one hour, eastward later.
  EXPECT_NEAR(localMeanSiderealTime(60310, -15) - localMeanSiderealTime(60310, 0), 1.0, 1e-9);
}

TEST(SiderealTime, staysWithinTheDay) {
  // The uneven step varies the time of day as well as the date, and the longitudes reach both ends
  // of the range, where a missing wrap would show.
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
      {-3.0, 0},
      {-0.25, 0.75},
      {2.75, 0.75},
      {0, 0},
      {-1234.5, 0.5},
      {7.125, 0.125},
      // Past the range of a 32-bit integer, as a longitude of KAVO.DAT may be.
      {1e12 + 0.25, 0.25},
      {-1e12 - 0.25, 0.75},
      {-1e300, 0},
  };
  // The fraction is measured up from the next lower integer: -0.25 lies 0.75 above -1. A double as
  // large as 1e300 has no fractional bits, hence 0.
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
  const Case cases[] = {
      {2024, 1, 1, 60310}, {2000, 1, 1, 51544}, {1999, 12, 31, 51543}, {2024, 2, 29, 60369}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.day << "/" << c.month << "/" << c.year);
    EXPECT_DOUBLE_EQ(todayMjd(Date{c.year, c.month, c.day}), c.mjd);
  }
}

TEST(TodayMjd, isModifiedJulianDateWithinTheCalendarsRange) {
  // Day by day from 1 March 1900 to 28 February 2100 the calendar's day number and the
  // Gregorian count agree; on either side the calendar keeps its own leap days.
  for (Date d{1900, 3, 1}; d.year < 2100 || d.month < 3;) {
    ASSERT_DOUBLE_EQ(todayMjd(d), modifiedJulianDate(static_cast<std::int16_t>(d.day),
                                                     static_cast<std::int16_t>(d.month),
                                                     static_cast<std::int16_t>(d.year), 0))
        << d.day << "/" << d.month << "/" << d.year;
    if (++d.day > daysInMonth(d.month, d.year)) {
      d.day = 1;
      if (++d.month > 12) d = Date{d.year + 1, 1, 1};
    }
  }
  // The calendar counts a 29 February 2100, so todayMjd reaches 88129 on 1 March where
  // modifiedJulianDate gives 88128.
  EXPECT_DOUBLE_EQ(todayMjd(Date{2100, 3, 1}) - todayMjd(Date{2100, 2, 28}), 2);
  // Before the leap day of 1900 the gap is on the other side: 15077 for 28 February against the
  // Gregorian 15078.
  EXPECT_DOUBLE_EQ(todayMjd(Date{1900, 3, 1}) - todayMjd(Date{1900, 2, 28}), 2);
}

}  // namespace
}  // namespace kavo
