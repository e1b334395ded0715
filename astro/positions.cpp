#include "astro/positions.h"

#include <cmath>
#include <iterator>

#include "astro/internal.h"
#include "astro/time_angle.h"
#include "astro/trig.h"

namespace kavo {
namespace {

// The series' own constants, at the precision they were fitted with (TwoPi is not full 2π).
constexpr double TwoPi = 6.283185307;
constexpr double ArcsecondsPerRadian = 206264.8062;
constexpr double ArcsecondsPerTurn = 1296000;
constexpr double CosObliquity = 0.91748;
constexpr double SinObliquity = 0.39778;
constexpr double DegreesPerRadian = 57.2957795147;          // 360 / TwoPi
constexpr double HalfAngleHoursPerRadian = 7.639437268626;  // 48 / TwoPi

// The Moon's perturbation in longitude, in the order of its series: each term is arcseconds times
// the sine of an argument of whole multiples of the mean arguments l, ls, d and f.
struct LongitudeTerm {
  double arcseconds;
  int l, ls, d, f;
};
// clang-format off
constexpr LongitudeTerm MoonLongitudeTerms[] = {
    // arcsec   l  ls   d   f
    {+22640,    1,  0,  0,  0},
    { -4586,    1,  0, -2,  0},
    { +2370,    0,  0,  2,  0},
    {  +769,    2,  0,  0,  0},
    {  -668,    0,  1,  0,  0},
    {  -412,    0,  0,  0,  2},
    {  -212,    2,  0, -2,  0},
    {  -206,    1,  1, -2,  0},
    {  +192,    1,  0,  2,  0},
    {  -165,    0,  1, -2,  0},
    {  -125,    0,  0,  1,  0},
    {  -110,    1,  1,  0,  0},
    {  +148,    1, -1,  0,  0},
    {   -55,    0,  0, -2,  2},
};
// clang-format on
static_assert(std::size(MoonLongitudeTerms) == 14);

}  // namespace

namespace detail {

EquatorialPosition equatorialFromVector(double x, double y, double z) {
  const double rho = std::sqrt(1 - z * z);  // cos(declination), never 0 (see SinObliquity)
  const double sum = x + rho;
  EquatorialPosition p;
  p.declination = DegreesPerRadian * arcTangent(z / rho);
  // Half-angle form: atan gives half the right ascension. On the -x side of the y = 0 plane the
  // right ascension is 12 h, where x + rho is 0 or only a rounding residue and atan(y / sum)
  // would give 0/0 or 0; 12 h is also its limit from either side.
  p.rightAscension = (y == 0 && x < 0) ? 12.0 : HalfAngleHoursPerRadian * arcTangent(y / sum);
  if (p.rightAscension < 0) p.rightAscension += 24;
  return p;
}

}  // namespace detail

EquatorialPosition moonPosition(double t) {
  const double l0 = fractionalPart(0.606433 + 1336.855225 * t);  // turns
  const double l = TwoPi * fractionalPart(0.374897 + 1325.552410 * t);
  const double ls = TwoPi * fractionalPart(0.993133 + 99.997361 * t);
  const double d = TwoPi * fractionalPart(0.827361 + 1236.853086 * t);
  const double f = TwoPi * fractionalPart(0.259086 + 1342.227825 * t);

  double dl = 0;
  for (const LongitudeTerm& term : MoonLongitudeTerms) {
    dl += term.arcseconds * sineRad(term.l * l + term.ls * ls + term.d * d + term.f * f);
  }
  const double s = f + (dl + 412 * sineRad(2 * f) + 541 * sineRad(ls)) / ArcsecondsPerRadian;
  const double h = f - 2 * d;
  const double n = -526 * sineRad(h) + 44 * sineRad(l + h) - 31 * sineRad(-l + h) -
                   23 * sineRad(ls + h) + 11 * sineRad(-ls + h) - 25 * sineRad(-2 * l + f) +
                   21 * sineRad(-l + f);

  const double lambda = TwoPi * fractionalPart(l0 + dl / ArcsecondsPerTurn);
  const double beta = (18520 * sineRad(s) + n) / ArcsecondsPerRadian;

  const double cb = cosineRad(beta);
  const double x = cb * cosineRad(lambda);
  const double v = cb * sineRad(lambda);
  const double w = sineRad(beta);
  return detail::equatorialFromVector(x, CosObliquity * v - SinObliquity * w,
                                      SinObliquity * v + CosObliquity * w);
}

EquatorialPosition sunPosition(double t) {
  const double m = TwoPi * fractionalPart(0.993133 + 99.997361 * t);
  const double dl = 6893 * sineRad(m) + 72 * sineRad(2 * m);
  const double lambda =
      TwoPi * fractionalPart(0.7859453 + m / TwoPi + (6191.2 * t + dl) / ArcsecondsPerTurn);
  const double sl = sineRad(lambda);
  return detail::equatorialFromVector(cosineRad(lambda), CosObliquity * sl, SinObliquity * sl);
}

}  // namespace kavo
