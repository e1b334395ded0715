#include "astro/rise_set.h"

#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include "astro/positions.h"
#include "astro/time_angle.h"

namespace kavo {
namespace {

constexpr double FirstWindowHour = 1;  // windows centred on 1, 3, ... 23 h
constexpr double LastHour = 24;

constexpr std::string_view MissingEventField = "   ----- ";  // for one 9-column event field
constexpr std::string_view MissingEventText = "-----";
constexpr std::string_view AlwaysUpField = " toujours visible ";  // for both fields, 18 columns
constexpr std::string_view AlwaysDownField = "   touj. invisible";

// Sine of the altitude above which the body counts as up: +8' for the Moon (its parallax
// outweighs refraction and radius), -50' for the Sun (refraction and radius).
double riseThreshold(Body body) {
  return body == Body::Moon ? sinDeg(8.0 / 60) : sinDeg(-50.0 / 60);
}

// Appends one event's screen field and keeps its report text.
void reportEvent(bool found, double hoursUt, std::string& screenFields, std::string& reportText) {
  if (!found) {
    screenFields += MissingEventField;
    reportText = MissingEventText;
    return;
  }
  EventTimeTexts texts = formatEventTime(hoursUt);
  screenFields += texts.screenField;
  reportText = std::move(texts.reportText);
}

}  // namespace

double sineOfAltitude(Body body, double mjd0, double hour, double longitudeWest, double cosLat,
                      double sinLat) {
  const double mjd = mjd0 + hour / 24;
  const double t = julianCenturies(mjd);
  const EquatorialPosition p = body == Body::Moon ? moonPosition(t) : sunPosition(t);
  const double tauDeg = 15 * (localMeanSiderealTime(mjd, longitudeWest) - p.rightAscension);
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

RiseSetResult findRiseAndSet(Body body, double mjd0, double longitudeWest, double cosLat,
                             double sinLat) {
  const double threshold = riseThreshold(body);
  const auto sample = [&](double hour) {
    return sineOfAltitude(body, mjd0, hour, longitudeWest, cosLat, sinLat) - threshold;
  };
  RiseSetResult r;
  double hour = FirstWindowHour;
  double yMinus = sample(hour - 1);
  r.aboveAtStart = yMinus > 0;
  do {
    const double y0 = sample(hour);
    const double yPlus = sample(hour + 1);
    const QuadraticFit fit = quadraticFit(yMinus, y0, yPlus);
    if (fit.rootCount == 1) {
      if (yMinus < 0) {
        r.riseHour = hour + fit.root1;
        r.riseFound = true;
      } else {
        r.setHour = hour + fit.root1;
        r.setFound = true;
      }
    } else if (fit.rootCount == 2) {
      const bool dipsBelow = fit.yExtremum < 0;
      r.riseHour = hour + (dipsBelow ? fit.root2 : fit.root1);
      r.setHour = hour + (dipsBelow ? fit.root1 : fit.root2);
      r.riseFound = r.setFound = true;
    }
    yMinus = yPlus;
    hour += 2;
  } while (hour <= LastHour && !(r.riseFound && r.setFound));
  return r;
}

RiseSetReport computeRiseSetReport(double mjd0, double longitudeWest, double latitude) {
  RiseSetReport report;
  const double sinLat = sinDeg(latitude);
  const double cosLat = cosDeg(latitude);
  // The Moon's texts are entries 0 and 1, the Sun's 2 and 3.
  for (const Body body : {Body::Moon, Body::Sun}) {
    const std::size_t first = body == Body::Moon ? 0 : 2;
    const RiseSetResult r = findRiseAndSet(body, mjd0, longitudeWest, cosLat, sinLat);
    if (r.riseFound || r.setFound) {
      reportEvent(r.riseFound, r.riseHour, report.screenFields, report.texts[first]);
      reportEvent(r.setFound, r.setHour, report.screenFields, report.texts[first + 1]);
    } else {
      report.screenFields += r.aboveAtStart ? AlwaysUpField : AlwaysDownField;
    }
  }
  return report;
}

}  // namespace kavo
