// Time and angle helpers of the astronomy: fractional part, sine and cosine in degrees, the
// Modified Julian Date, local mean sidereal time and the MJD of a calendar day.
#pragma once

#include <cstdint>

#include "calendar/date.h"

namespace kavo {

// x minus its integer part (truncated toward zero, 32-bit), brought into [0, 1).
double fractionalPart(double x);
// Sine of x degrees.
double sinDeg(double x);
// Cosine of x degrees.
double cosDeg(double x);
// MJD of a calendar date (Julian calendar up to 4 October 1582) plus hour hours.
double modifiedJulianDate(std::int16_t day, std::int16_t month, std::int16_t year, double hour);
// Julian centuries of 36525 days from MJD 51544.5 (1 January 2000, 12 h UT) to mjd.
double julianCenturies(double mjd);
// Local mean sidereal time in hours at mjd for a longitude in degrees, positive west.
double localMeanSiderealTime(double mjd, double longitudeWest);
// Terrestrial Time less Universal Time (delta T) in seconds at an MJD from 1900 to 2150, by the
// polynomials of Espenak and Meeus (NASA's Five Millennium Canon of Solar Eclipses, 2006).
double deltaTSeconds(double mjd);
// The Julian Day of MJD 0.
inline constexpr double JulianDayOfMjd0 = 2400000.5;
// The MJD in Universal Time of an instant given as a Julian Ephemeris Day (Terrestrial Time):
// delta T taken off.
double universalMjdOfJde(double jde);
// MJD of 0 h of a calendar date taken as the UT date: its day number, by the calendar's leap
// rule (the same as modifiedJulianDate's from 1 March 1900 to 28 February 2100).
double todayMjd(const Date& date);

}  // namespace kavo
