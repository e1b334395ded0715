#include "astro/rise_set.h"

#include <gtest/gtest.h>

#include <cmath>

#include "astro/internal.h"
#include "astro/time_angle.h"

namespace kavo {
namespace {

using detail::quadraticFit;
using detail::QuadraticFit;
using detail::sineOfAltitude;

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
      EXPECT_NEAR(fit.root1, std::fabs(c.r1) <= 1 ? c.r1 : c.r2, 1e-12)
          << "root1 is the one inside";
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

TEST(RiseSet, aSetBeforeTheRiseIsStillReportedRiseFirst) {
  const double mjd0 = modifiedJulianDate(1, 1, 2000, 0);
  const RiseSet moon = findRiseAndSet(Body::Moon, mjd0, 2.35, 48.85);
  ASSERT_TRUE(moon.rise && moon.set);
  EXPECT_LT(*moon.rise, *moon.set);
  const RiseSet later = findRiseAndSet(Body::Moon, modifiedJulianDate(21, 12, 2024, 0), 25, 70);
  ASSERT_TRUE(later.rise && later.set);
  EXPECT_GT(*later.rise, *later.set);
}

TEST(RiseSet, hoursOfTheEventsAndTheStateAtTheStart) {
  // Paris, 1 January 2000: the Moon rises at 2:26 and sets at 13:08, the Sun 7:44 and 16:04 UT.
  const DayRiseSet paris = riseAndSetOfDay(modifiedJulianDate(1, 1, 2000, 0), 2.35, 48.85);
  ASSERT_TRUE(paris.moon.rise && paris.moon.set && paris.sun.rise && paris.sun.set);
  EXPECT_NEAR(*paris.moon.rise, 2 + 26 / 60.0, 1 / 120.0);
  EXPECT_NEAR(*paris.moon.set, 13 + 8 / 60.0, 1 / 120.0);
  EXPECT_NEAR(*paris.sun.rise, 7 + 44 / 60.0, 1 / 120.0);
  EXPECT_NEAR(*paris.sun.set, 16 + 4 / 60.0, 1 / 120.0);
  EXPECT_FALSE(paris.sun.aboveAtStart);
  // 70 N at midsummer: the Sun never sets and was up at 0 h; the Moon never rises.
  const DayRiseSet north = riseAndSetOfDay(modifiedJulianDate(21, 6, 2024, 0), 25, 70);
  EXPECT_FALSE(north.sun.rise || north.sun.set);
  EXPECT_TRUE(north.sun.aboveAtStart);
  EXPECT_FALSE(north.moon.rise || north.moon.set);
  EXPECT_FALSE(north.moon.aboveAtStart);
}

TEST(RiseSet, aSearchStartsAtAnyInstantAndSpansItsHours) {
  // Started 6 h into the day, the Sun's events come 6 h earlier than in the day's search.
  const double mjd0 = modifiedJulianDate(1, 1, 2000, 0);
  const RiseSet day = findRiseAndSet(Body::Sun, mjd0, 2.35, 48.85);
  const RiseSet later = findRiseAndSet(Body::Sun, mjd0 + 0.25, 2.35, 48.85);
  ASSERT_TRUE(day.rise && later.rise && day.set && later.set);
  EXPECT_NEAR(*later.rise, *day.rise - 6, 0.01);
  EXPECT_NEAR(*later.set, *day.set - 6, 0.01);
  // A span of 10 h from 0 h holds the Sun's rise (7:44) but not its set (16:04).
  const RiseSet morning = findRiseAndSet(Body::Sun, mjd0, 2.35, 48.85, 10);
  EXPECT_TRUE(morning.rise);
  EXPECT_FALSE(morning.set);
}

// The span of a local day of 23 to 25 hours: a window centred past hour 24 when the span
// reaches beyond it, and no event at or after the span's end. Started 20 minutes after a
// moonrise, the next moonrise comes some 24.5 hours later, as the next UT day's search says.
TEST(RiseSet, aSpanOfMoreThan24HoursAndItsEnd) {
  const double mjd0 = modifiedJulianDate(1, 1, 2000, 0);
  const RiseSet first = findRiseAndSet(Body::Moon, mjd0, 2.35, 48.85);
  const RiseSet next = findRiseAndSet(Body::Moon, mjd0 + 1, 2.35, 48.85);
  ASSERT_TRUE(first.rise && next.rise);
  const double start = mjd0 + (*first.rise + 1.0 / 3) / 24;
  const double nextRise = 24 + *next.rise - (*first.rise + 1.0 / 3);  // hours from start
  ASSERT_GT(nextRise, 24);
  ASSERT_LT(nextRise, 25);
  const RiseSet day25 = findRiseAndSet(Body::Moon, start, 2.35, 48.85, 25);
  ASSERT_TRUE(day25.rise);
  EXPECT_NEAR(*day25.rise, nextRise, 1 / 60.0);
  EXPECT_TRUE(day25.set);
  EXPECT_FALSE(findRiseAndSet(Body::Moon, start, 2.35, 48.85, 24).rise) << "no window past 24 h";
  // A span that ends just before that rise has a window reaching it but takes no root there.
  EXPECT_FALSE(findRiseAndSet(Body::Moon, start, 2.35, 48.85, nextRise - 0.01).rise);
  EXPECT_TRUE(findRiseAndSet(Body::Moon, start, 2.35, 48.85, nextRise + 0.01).rise);
}

TEST(RiseSet, altitudeOfTheSunAtLocalNoonAndMidnight) {
  // At the equinox the Sun culminates near 90 - latitude and is lowest near latitude - 90.
  const double mjd0 = modifiedJulianDate(20, 3, 2024, 0);
  const double latitude = 45;
  const double noon = sineOfAltitude(Body::Sun, mjd0, 12.1, 0, cosDeg(latitude), sinDeg(latitude));
  const double midnight =
      sineOfAltitude(Body::Sun, mjd0, 0.1, 0, cosDeg(latitude), sinDeg(latitude));
  EXPECT_NEAR(noon, sinDeg(45), 0.01);
  EXPECT_NEAR(midnight, -sinDeg(45), 0.01);
}

}  // namespace
}  // namespace kavo
