// Time and angle helpers of the astronomy: fractional part, sine and cosine in degrees, the
// Modified Julian Date, local mean sidereal time, today's MJD and the event-time texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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
// MJD of 0 h of a LongDateText dd/mm/yyyy: today's calendar date, taken as the UT date.
double todayMjd(std::string_view longDateText);

struct EventTimeTexts {
  std::string screenField;  // 9 characters: hour in 5 columns, ":", minutes, blank
  std::string reportText;   // 5 characters: hour in 2 columns, ":", minutes
};
// The two texts of an event time in hours, rounded to the minute, no wrap at 24 h.
EventTimeTexts formatEventTime(double hours);

}  // namespace kavo
