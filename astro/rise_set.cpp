#include "astro/rise_set.h"

#include <cmath>

#include "astro/internal.h"
#include "astro/positions.h"
#include "astro/time_angle.h"

namespace kavo {
namespace {

constexpr double FirstWindowHour = 1;    // windows centred on 1, 3, ... h
constexpr double CivilTwilightDeg = -6;  // the Sun's centre this far below the horizon

// Sine of the altitude above which the body counts as up: +8' for the Moon (its parallax
// outweighs refraction and radius), -50' for the Sun (refraction and radius).
double riseThreshold(Body body) {
  return body == Body::Moon ? sinDeg(8.0 / 60) : sinDeg(-50.0 / 60);
}

}  // namespace

namespace detail {

double sineOfAltitude(Body body, double mjd0, double hour, double longitudeWestDeg, double cosLat,
                      double sinLat) {
  const double mjd = mjd0 + hour / 24;
  const double t = julianCenturies(mjd);
  const EquatorialPosition p = body == Body::Moon ? moonPosition(t) : sunPosition(t);
  const double tauDeg = 15 * (localMeanSiderealTime(mjd, longitudeWestDeg) - p.rightAscension);
  return sinLat * sinDeg(p.declination) + cosLat * cosDeg(p.declination) * cosDeg(tauDeg);
}

QuadraticFit quadraticFit(double yMinus, double y0, double yPlus) {
  QuadraticFit fit;
  const double a = 0.5 * (yMinus + yPlus) - y0;
  const double b = 0.5 * (yPlus - yMinus);
  if (a == 0) {
    // Three aligned samples: the line y0 + b·x, with no extremum and at most one root.
    fit.yExtremum = y0;
    if (b == 0) return fit;
    fit.root1 = fit.root2 = -y0 / b;
    if (std::fabs(fit.root1) <= 1) fit.rootCount = 1;
    return fit;
  }
  fit.xExtremum = -b / (2 * a);
  fit.yExtremum = (a * fit.xExtremum + b) * fit.xExtremum + y0;
  const double disc = b * b - 4 * a * y0;
  if (disc < 0) return fit;
  const double dx = 0.5 * std::sqrt(disc) / std::fabs(a);
  fit.root1 = fit.xExtremum - dx;
  fit.root2 = fit.xExtremum + dx;
  if (std::fabs(fit.root1) <= 1) ++fit.rootCount;
  if (std::fabs(fit.root2) <= 1) ++fit.rootCount;
  if (fit.root1 < -1) fit.root1 = fit.root2;  // with one root in range, root1 is that root
  return fit;
}

}  // namespace detail

namespace {

// The scan for the instants the body's altitude rises through and sets through the threshold
// (a sine of altitude).
RiseSet findCrossings(Body body, double threshold, double startMjd, double longitudeEastDeg,
                      double latitudeDeg, double hours) {
  const double longitudeWestDeg = -longitudeEastDeg;  // the sidereal time counts west positive
  const double sinLat = sinDeg(latitudeDeg);
  const double cosLat = cosDeg(latitudeDeg);
  const auto sample = [&](double hour) {
    return detail::sineOfAltitude(body, startMjd, hour, longitudeWestDeg, cosLat, sinLat) -
           threshold;
  };
  RiseSet r;
  double hour = FirstWindowHour;
  double yMinus = sample(hour - 1);
  r.aboveAtStart = yMinus > 0;
  do {
    const double y0 = sample(hour);
    const double yPlus = sample(hour + 1);
    detail::QuadraticFit fit = detail::quadraticFit(yMinus, y0, yPlus);
    // A root at or past the end of the span belongs to the next day: the fit is taken as if it
    // had not found it (the window of a centre past the span's last hour reaches beyond it).
    if (fit.rootCount == 2 && hour + fit.root2 >= hours) fit.rootCount = 1;
    if (fit.rootCount == 1 && hour + fit.root1 >= hours) fit.rootCount = 0;
    if (fit.rootCount == 1) {
      (yMinus < 0 ? r.rise : r.set) = hour + fit.root1;
    } else if (fit.rootCount == 2) {
      const bool dipsBelow = fit.yExtremum < 0;
      r.rise = hour + (dipsBelow ? fit.root2 : fit.root1);
      r.set = hour + (dipsBelow ? fit.root1 : fit.root2);
    }
    yMinus = yPlus;
    hour += 2;
  } while (hour - 1 < hours && !(r.rise && r.set));
  return r;
}

}  // namespace

RiseSet findRiseAndSet(Body body, double startMjd, double longitudeEastDeg, double latitudeDeg,
                       double hours) {
  return findCrossings(body, riseThreshold(body), startMjd, longitudeEastDeg, latitudeDeg, hours);
}

RiseSet findCivilTwilight(double startMjd, double longitudeEastDeg, double latitudeDeg,
                          double hours) {
  return findCrossings(Body::Sun, sinDeg(CivilTwilightDeg), startMjd, longitudeEastDeg, latitudeDeg,
                       hours);
}

DayRiseSet riseAndSetOfDay(double mjd0, double longitudeEastDeg, double latitudeDeg) {
  return {findRiseAndSet(Body::Moon, mjd0, longitudeEastDeg, latitudeDeg),
          findRiseAndSet(Body::Sun, mjd0, longitudeEastDeg, latitudeDeg)};
}

}  // namespace kavo
