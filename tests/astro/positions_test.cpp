/*
 * Checks the Sun's and Moon's positions at fixed values for t = 0 and within their possible ranges
 * over two centuries, then the conversion from a vector to right ascension in hours and
 * declination in degrees.
 */
#include "astro/positions.h"

#include <gtest/gtest.h>

#include <cmath>

#include "astro/internal.h"

namespace kavo {
namespace {

using detail::equatorialFromVector;

TEST(Positions, atTheEpoch) {
  const EquatorialPosition sun = sunPosition(0);
  EXPECT_NEAR(sun.rightAscension, 18.75299, 5e-6);
  EXPECT_NEAR(sun.declination, -23.03325, 5e-6);
  const EquatorialPosition moon = moonPosition(0);
  EXPECT_NEAR(moon.rightAscension, 14.82996, 5e-6);
  EXPECT_NEAR(moon.declination, -10.90363, 5e-6);
}

TEST(Positions, rightAscensionWithinTheDayAndDeclinationWithinTheObliquityBand) {
  // t from 1900 to 2100 in steps of a little over one day.
  for (double t = -1; t < 1; t += 1.0e-4 * M_PI) {
    const EquatorialPosition sun = sunPosition(t);
    ASSERT_GE(sun.rightAscension, 0) << t;
    ASSERT_LT(sun.rightAscension, 24) << t;
    // This bound lies just above the tilt of the ecliptic, about 23.4 degrees.
    ASSERT_LE(std::fabs(sun.declination), 23.5) << t;
    const EquatorialPosition moon = moonPosition(t);
    ASSERT_GE(moon.rightAscension, 0) << t;
    ASSERT_LT(moon.rightAscension, 24) << t;
    // The Moon's orbit is inclined about 5.1 degrees to the ecliptic, so it can reach some 28.6.
    ASSERT_LE(std::fabs(moon.declination), 29) << t;
  }
}

TEST(EquatorialFromVector, halfAngleFormQuadrants) {
  // With this value (-s, 0, s) has length 1 and points 45 degrees north.
  const double s = std::sqrt(0.5);
  struct Case {
    const char* name;
    double x, y, z;
    double rightAscension, declination;
  };
  // clang-format off
  const Case cases[] = {
      {"+x axis",                     1, 0, 0,  0, 0},
      {"+y axis",                     0, 1, 0,  6, 0},
      {"-y axis: negative, plus 24",  0, -1, 0, 18, 0},
      {"-x axis: x + rho = 0",        -1, 0, 0, 12, 0},
      {"-x axis, 45 degrees north",   -s, 0, s, 12, 45},
      {"just after 12 h",             -1, -1e-9, 0, 12, 0},
      {"just before 12 h",            -1, 1e-9, 0, 12, 0},
      {"third quadrant",              -s, -s, 0, 15, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An hour is 15 degrees: (-s, -s, 0) lies at -135 degrees, or -9 h, and adding 24 gives 15.
    const EquatorialPosition p = equatorialFromVector(c.x, c.y, c.z);
    EXPECT_NEAR(p.rightAscension, c.rightAscension, 1e-6);
    EXPECT_NEAR(p.declination, c.declination, 1e-6);
    EXPECT_LT(p.rightAscension, 24);
  }
}

}  // namespace
}  // namespace kavo
