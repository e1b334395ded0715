// The steps of the astronomy modules, apart from their interfaces so that tests can reach them.
#pragma once

#include "astro/positions.h"
#include "astro/rise_set.h"

namespace kavo::detail {

// Right ascension and declination of the direction (x, y, z) in equatorial axes, z the sine of
// the declination, by the half-angle form; 12 h where y is 0 and x negative.
EquatorialPosition equatorialFromVector(double x, double y, double z);

struct QuadraticFit {
  double xExtremum = 0;
  double yExtremum = 0;
  double root1 = 0;
  double root2 = 0;
  int rootCount = 0;  // roots with |x| <= 1
};

// Sine of the body's geometric altitude at mjd0 + hour / 24, the longitude positive west.
double sineOfAltitude(Body body, double mjd0, double hour, double longitudeWestDeg, double cosLat,
                      double sinLat);
// Parabola through (-1, yMinus), (0, y0), (+1, yPlus); a straight line when the three align.
QuadraticFit quadraticFit(double yMinus, double y0, double yPlus);

}  // namespace kavo::detail
