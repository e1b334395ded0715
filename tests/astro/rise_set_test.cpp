#include "astro/rise_set.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "astro/time_angle.h"
#include "support/daily_cases.h"

namespace kavo {
namespace {

using test::ResultWidth;

struct Report {
  std::string screen;
  RiseSetTexts texts;
};

Report runReport(int year, int month, int day, double longitudeWest, double latitude) {
  const double mjd0 = modifiedJulianDate(static_cast<std::int16_t>(day),
                                         static_cast<std::int16_t>(month),
                                         static_cast<std::int16_t>(year), 0);
  RiseSetReport report = computeRiseSetReport(mjd0, longitudeWest, latitude);
  EXPECT_EQ(report.screenFields.size(), ResultWidth) << "the fields fill the results exactly";
  return {std::move(report.screenFields), std::move(report.texts)};
}

// The parabola k (x - r1)(x - r2) sampled at -1, 0, +1, so the fit must find r1 and r2.
struct ParabolaCase {
  const char* name;
  double k, r1, r2;  // r1 <= r2
  int rootCount;
};

TEST(QuadraticFit, findsTheRootsOfAKnownParabola) {
  // clang-format off
  const ParabolaCase cases[] = {
      {"both roots inside",           1, -0.5, 0.5, 2},
      {"both inside, upside down",   -3, -0.9, 0.1, 2},
      {"only the lower inside",      -1, -0.3, 4.0, 1},
      {"only the upper inside",       2, -3.0, 0.25, 1},
      {"root on the window's edge",   1, -1.0, 5.0, 1},
      {"both outside",                1, 2.0, 3.0, 0},
      {"straddling the window",       1, -2.0, 2.0, 0},
  };
  // clang-format on
  for (const ParabolaCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto y = [&](double x) { return c.k * (x - c.r1) * (x - c.r2); };
    const QuadraticFit fit = quadraticFit(y(-1), y(0), y(1));
    EXPECT_EQ(fit.rootCount, c.rootCount);
    EXPECT_NEAR(fit.xExtremum, (c.r1 + c.r2) / 2, 1e-12);
    EXPECT_NEAR(fit.yExtremum, -c.k * (c.r2 - c.r1) * (c.r2 - c.r1) / 4, 1e-12);
    if (c.rootCount == 2) {
      EXPECT_NEAR(fit.root1, c.r1, 1e-12);
      EXPECT_NEAR(fit.root2, c.r2, 1e-12);
    } else if (c.rootCount == 1) {
      EXPECT_NEAR(fit.root1, std::fabs(c.r1) <= 1 ? c.r1 : c.r2, 1e-12) << "root1 is the one inside";
    }
  }
}

TEST(QuadraticFit, noRootsWhenTheParabolaStaysAboveZero) {
  const QuadraticFit fit = quadraticFit(2, 1, 2);  // x² + 1
  EXPECT_EQ(fit.rootCount, 0);
  EXPECT_NEAR(fit.yExtremum, 1, 1e-12);
}

TEST(QuadraticFit, alignedSamplesAreAStraightLine) {
  struct Case {
    const char* name;
    double yMinus, y0, yPlus;
    int rootCount;
    double root;
  };
  // clang-format off
  const Case cases[] = {
      {"rising through the window",   -0.25, 0.25, 0.75, 1, -0.5},
      {"falling through the window",  1, 0, -1, 1, 0},
      {"reaching zero at the edge",   0, 1, 2, 1, -1},
      {"crossing beyond the window",  1, 3, 5, 0, 0},
      {"flat above zero",             0.3, 0.3, 0.3, 0, 0},
      {"flat at zero",                0, 0, 0, 0, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QuadraticFit fit = quadraticFit(c.yMinus, c.y0, c.yPlus);
    EXPECT_EQ(fit.rootCount, c.rootCount);
    EXPECT_FALSE(std::isnan(fit.xExtremum) || std::isnan(fit.yExtremum));
    if (c.rootCount == 1) {
      EXPECT_NEAR(fit.root1, c.root, 1e-12);
    }
  }
}

TEST(RiseSet, reportedOnTheResultsLine) {
  struct Case {
    const char* name;
    int year, month, day;
    double longitudeWest, latitude;
    const char* screen;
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

TEST(RiseSet, aSetBeforeTheRiseIsStillReportedRiseFirst) {
  const double mjd0 = modifiedJulianDate(1, 1, 2000, 0);
  const RiseSetResult moon = findRiseAndSet(Body::Moon, mjd0, -2.35, cosDeg(48.85), sinDeg(48.85));
  ASSERT_TRUE(moon.riseFound && moon.setFound);
  EXPECT_LT(moon.riseHour, moon.setHour);
  const RiseSetResult later =
      findRiseAndSet(Body::Moon, modifiedJulianDate(21, 12, 2024, 0), -25, cosDeg(70), sinDeg(70));
  ASSERT_TRUE(later.riseFound && later.setFound);
  EXPECT_GT(later.riseHour, later.setHour);
}

TEST(RiseSet, altitudeOfTheSunAtLocalNoonAndMidnight) {
  // At the equinox the Sun culminates near 90 - latitude and is lowest near latitude - 90.
  const double mjd0 = modifiedJulianDate(20, 3, 2024, 0);
  const double latitude = 45;
  const double noon = sineOfAltitude(Body::Sun, mjd0, 12.1, 0, cosDeg(latitude), sinDeg(latitude));
  const double midnight = sineOfAltitude(Body::Sun, mjd0, 0.1, 0, cosDeg(latitude), sinDeg(latitude));
  EXPECT_NEAR(noon, sinDeg(45), 0.01);
  EXPECT_NEAR(midnight, -sinDeg(45), 0.01);
}

// The rise and set columns of the reference table; its calendar columns are checked in
// tests/calendar.
TEST(DailyReference, riseAndSetOfEveryRow) {
  const std::vector<test::DailyCase> cases = test::readDailyCases();
  EXPECT_EQ(cases.size(), 60u);
  for (const test::DailyCase& c : cases) {
    SCOPED_TRACE(c.line);
    const Report r = runReport(c.year, c.month, c.day, -c.longitudeEast, c.latitude);
    EXPECT_EQ(r.screen, c.screen);
    EXPECT_EQ(r.texts, c.texts);
  }
}

// A report text is the time of an event found between 0:00 and 24:00, the dashes, or empty.
void expectReportText(const std::string& text) {
  if (text.empty() || text == "-----") return;
  ASSERT_EQ(text.size(), 5u) << text;
  ASSERT_EQ(text[2], ':') << text;
  const int hours = std::stoi(text.substr(0, 2));
  const int minutes = std::stoi(text.substr(3, 2));
  EXPECT_TRUE(hours >= 0 && minutes >= 0 && minutes < 60 && hours * 60 + minutes <= 24 * 60)
      << text;
}

TEST(RiseSetProperty, everyWeekFrom1990To2100AtAGridOfPlaces) {
  using namespace std::chrono;
  const double latitudes[] = {-66.5, -10, 48.85, 70};
  const double longitudesWest[] = {-179.9, -2.35, 105};
  const sys_days first = year{1990} / January / 1;
  const sys_days last = year{2100} / December / 31;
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

}  // namespace
}  // namespace kavo
