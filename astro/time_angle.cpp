/*
 * Turns calendar dates into Modified Julian Dates and derives sidereal time and delta T from them.
 * The functions share no state, only the constants below. Sidereal time builds on julianCenturies
 * and fractionalPart, and universalMjdOfJde on deltaTSeconds.
 */
#include "astro/time_angle.h"

#include <cmath>

#include "astro/trig.h"

namespace kavo {
namespace {

constexpr double RadiansPerDegree = 0.0174532925199433;
constexpr double LastJulianDate = 15821004.1;  // yyyymmdd of 4 October 1582, as 10000y + 100m + d
constexpr double MjdOfJ2000 = 51544.5;         // 1 January 2000, 12 h UT
constexpr double DaysPerCentury = 36525;
constexpr double DaysPerYear = 365.25;

}  // namespace

double fractionalPart(double x) {
  // trunc, not a cast to an integer: a longitude of KAVO.DAT may be any finite number.
  double f = x - std::trunc(x);
  if (f < 0) f += 1.0;
  return f;
}

double sinDeg(double x) { return sineRad(x * RadiansPerDegree); }

double cosDeg(double x) { return cosineRad(x * RadiansPerDegree); }

double modifiedJulianDate(std::int16_t day, std::int16_t month, std::int16_t year, double hour) {
  // Packed before the month shift below, so the calendar test sees the civil date: 15 October 1582
  // gives 15821015, past the limit.
  const double a = 10000.0 * year + 100.0 * month + day;
  if (month <= 2) {
    // January and February become months 13 and 14 of the year before, which puts a leap day last.
    month = static_cast<std::int16_t>(month + 12);
    year = static_cast<std::int16_t>(year - 1);
  }
  std::int16_t b;
  if (a <= LastJulianDate) {
    b = static_cast<std::int16_t>(std::trunc((year + 4716) / 4.0) - 1181);
  } else {
    b = static_cast<std::int16_t>(std::trunc(year / 400.0) - std::trunc(year / 100.0) +
                                  std::trunc(year / 4.0));
  }
  // For 1 January 2000 at 0 h: year 1999, month 13, b = 484, so 51115 + 428 + 1 = 51544.
  return (b + (365.0 * year - 679004.0)) + std::trunc(30.6001 * (month + 1)) + day + hour / 24;
}

double julianCenturies(double mjd) { return (mjd - MjdOfJ2000) / DaysPerCentury; }

double localMeanSiderealTime(double mjd, double longitudeWest) {
  // The polynomial takes the centuries at 0 h; the hours since then enter separately, at the
  // sidereal rate.
  const double mjd0 = std::trunc(mjd);
  const double ut = (mjd - mjd0) * 24;
  const double t = julianCenturies(mjd0);
  const double gmst = 6.697374558 + 1.0027379093 * ut +
                      (8640184.812866 + (0.093104 - 0.0000062 * t) * t) * t / 3600;
  // 15 degrees make one hour; wrapping as a fraction of a day also brings negative sums into
  // range.
  return 24 * fractionalPart((gmst - longitudeWest / 15) / 24);
}

double deltaTSeconds(double mjd) {
  // The tests run in ascending order, so each needs only its upper bound. MJD 51544.5 gives y =
  // 2000, t = 0 and 63.86 s.
  const double y = 2000 + (mjd - MjdOfJ2000) / DaysPerYear;
  if (y < 1920) {
    const double t = y - 1900;
    return -2.79 + t * (1.494119 + t * (-0.0598939 + t * (0.0061966 - 0.000197 * t)));
  }
  if (y < 1941) {
    const double t = y - 1920;
    return 21.20 + t * (0.84493 + t * (-0.076100 + t * 0.0020936));
  }
  if (y < 1961) {
    const double t = y - 1950;
    return 29.07 + 0.407 * t - t * t / 233 + t * t * t / 2547;
  }
  if (y < 1986) {
    const double t = y - 1975;
    return 45.45 + 1.067 * t - t * t / 260 - t * t * t / 718;
  }
  if (y < 2005) {
    const double t = y - 2000;
    return 63.86 +
           t * (0.3345 + t * (-0.060374 + t * (0.0017275 + t * (0.000651814 + t * 0.00002373599))));
  }
  if (y < 2050) {
    const double t = y - 2000;
    return 62.92 + t * (0.32217 + t * 0.005589);
  }
  const double u = (y - 1820) / 100;
  return -20 + 32 * u * u - 0.5628 * (2150 - y);
}

double universalMjdOfJde(double jde) {
  constexpr double SecondsPerDay = 86400;
  const double mjdTerrestrial = jde - JulianDayOfMjd0;
  return mjdTerrestrial - deltaTSeconds(mjdTerrestrial) / SecondsPerDay;
}

double todayMjd(const Date& date) { return dayNumber(date); }

}  // namespace kavo
