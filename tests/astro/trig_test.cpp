#include "astro/trig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kavo {
namespace {

// The series agree with the standard library to an ulp or two wherever the astronomy takes
// them: angles of a few turns, and the arctangent's whole range.
TEST(Trig, agreesWithTheStandardLibrary) {
  double worstSine = 0, worstCosine = 0, worstArcTangent = 0;
  for (double x = -2000; x < 2000; x += 0.000913) {
    worstSine = std::fmax(worstSine, std::fabs(sineRad(x) - std::sin(x)));
    worstCosine = std::fmax(worstCosine, std::fabs(cosineRad(x) - std::cos(x)));
  }
  for (double v = -60; v < 60; v += 0.000377)
    worstArcTangent = std::fmax(worstArcTangent, std::fabs(arcTangent(v) - std::atan(v)));
  EXPECT_LE(worstSine, 3e-16);
  EXPECT_LE(worstCosine, 3e-16);
  EXPECT_LE(worstArcTangent, 5e-16);
}

TEST(Trig, quadrantEdgesAndLimits) {
  const double pi = 3.141592653589793;
  struct Case {
    const char* name;
    double got, expected;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // clang-format off
  const Case cases[] = {
      {"sin 0", sineRad(0), 0},           {"cos 0", cosineRad(0), 1},
      {"sin pi/2", sineRad(pi / 2), 1},   {"cos pi", cosineRad(pi), -1},
      {"sin -pi/2", sineRad(-pi / 2), -1}, {"sin 3pi/2", sineRad(3 * pi / 2), -1},
      {"sin 1e5", sineRad(1e5), std::sin(1e5)}, {"cos -1e5", cosineRad(-1e5), std::cos(-1e5)},
      {"atan 0", arcTangent(0), 0},       {"atan 1", arcTangent(1), pi / 4},
      {"atan -1", arcTangent(-1), -pi / 4}, {"atan inf", arcTangent(inf), pi / 2},
      {"atan -inf", arcTangent(-inf), -pi / 2}, {"atan 1e300", arcTangent(1e300), pi / 2},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_NEAR(c.got, c.expected, 1e-12) << c.name;
  EXPECT_TRUE(std::isnan(arcTangent(std::nan(""))));
}

}  // namespace
}  // namespace kavo
