#include "astro/trig.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace kavo {
namespace {

constexpr double TwoOverPi = 0.6366197723675814;
// pi/2 split in two: the first 33 bits, so that k * PiOver2High is exact for |k| < 2^20, and the
// rest. Source: pi to 60 digits, rounded by exact rational arithmetic.
constexpr double PiOver2High = 1.5707963267341256;
constexpr double PiOver2Low = 6.077100506506192e-11;
constexpr double PiOver2 = 1.5707963267948966;

// The arctangent series' coefficients -1/3, 1/5, -1/7 ... -1/27, highest last.
constexpr std::array<double, 13> ArcTangentTerms = [] {
  std::array<double, 13> terms{};
  for (std::size_t i = 0; i < terms.size(); ++i) terms[i] = (i % 2 == 0 ? -1.0 : 1.0) / (2 * i + 3);
  return terms;
}();

// Taylor coefficients 1/n! with their signs, for |r| <= pi/4: the first term left out is below
// 1e-20 there. Source: exact rationals rounded to double.
// clang-format off
constexpr double SineTerms[] = {-0.16666666666666666,  0.008333333333333333,  -0.0001984126984126984,
                                2.7557319223985893e-06, -2.505210838544172e-08, 1.6059043836821613e-10,
                                -7.647163731819816e-13, 2.8114572543455206e-15};
constexpr double CosineTerms[] = {-0.5,                   0.041666666666666664,  -0.001388888888888889,
                                  2.48015873015873e-05,   -2.755731922398589e-07, 2.08767569878681e-09,
                                  -1.1470745597729725e-11, 4.779477332387385e-14, -1.5619206968586225e-16};
// clang-format on

// sin r and cos r for |r| <= pi/4.
double sineKernel(double r) {
  const double r2 = r * r;
  double p = 0;
  for (int i = static_cast<int>(std::size(SineTerms)) - 1; i >= 0; --i) p = p * r2 + SineTerms[i];
  return r + r * r2 * p;
}

double cosineKernel(double r) {
  const double r2 = r * r;
  double p = 0;
  for (int i = static_cast<int>(std::size(CosineTerms)) - 1; i >= 0; --i)
    p = p * r2 + CosineTerms[i];
  return 1 + r2 * p;
}

// x = k * pi/2 + r with |r| <= pi/4; the quadrant k modulo 4.
int reduce(double x, double& r) {
  const double q = x * TwoOverPi;
  // Whole numbers kept as reals, never cast: any finite angle is reduced without overflow.
  const double k = std::trunc(q < 0 ? q - 0.5 : q + 0.5);
  r = (x - k * PiOver2High) - k * PiOver2Low;
  const int quadrant = static_cast<int>(k - 4 * std::trunc(k / 4));
  return quadrant < 0 ? quadrant + 4 : quadrant;
}

}  // namespace

double sineRad(double x) {
  double r = 0;
  switch (reduce(x, r)) {
    case 0: return sineKernel(r);
    case 1: return cosineKernel(r);
    case 2: return -sineKernel(r);
    default: return -cosineKernel(r);
  }
}

double cosineRad(double x) {
  double r = 0;
  switch (reduce(x, r)) {
    case 0: return cosineKernel(r);
    case 1: return -sineKernel(r);
    case 2: return -cosineKernel(r);
    default: return sineKernel(r);
  }
}

double arcTangent(double v) {
  double t = std::fabs(v);
  const bool inverted = t > 1;
  if (inverted) t = 1 / t;
  // Two halvings, atan t = 2 atan(t / (1 + sqrt(1 + t^2))), bring t below tan(pi/16) = 0.199,
  // where the series' first term left out (t^29 / 29) is below 1e-20.
  t = t / (1 + std::sqrt(1 + t * t));
  t = t / (1 + std::sqrt(1 + t * t));
  const double t2 = t * t;
  double p = 0;
  for (auto it = ArcTangentTerms.rbegin(); it != ArcTangentTerms.rend(); ++it) p = p * t2 + *it;
  double a = 4 * (t + t * t2 * p);
  if (inverted) a = PiOver2 - a;
  return v < 0 ? -a : a;
}

}  // namespace kavo
