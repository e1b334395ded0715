// Rise and set of the Moon and the Sun, and the Sun's civil twilight, by an altitude scan in
// two-hour windows with parabolic interpolation. Pure: the start, the span and the place are
// parameters, and the results are numbers; the report's texts are built by its caller.
#pragma once

#include <optional>

namespace kavo {

enum class Body { Moon = 1, Sun = 2 };

// The hours of one search over a calendar day.
inline constexpr double HoursOfDay = 24;

// One body's events in a search: hours after its start, each one found or not.
struct RiseSet {
  std::optional<double> rise;
  std::optional<double> set;
  bool aboveAtStart = false;  // up at the start of the search (what tells "always up" apart)
};

// The Moon's and the Sun's events of one day.
struct DayRiseSet {
  RiseSet moon;
  RiseSet sun;
};

// Rise and set of the body in the given hours from startMjd (any instant, not only 0 h), at a
// longitude (degrees, positive east) and a latitude (degrees, positive north). The windows are
// centred on 1, 3, 5 ... hours while the centre less one is within the span (a 25-hour day has
// a centre at 25); a root at or past the span's end is ignored; the scan stops once both
// events are found.
RiseSet findRiseAndSet(Body body, double startMjd, double longitudeEastDeg, double latitudeDeg,
                       double hours = HoursOfDay);
// Civil dawn (as rise) and dusk (as set): the Sun's centre through 6 degrees below the horizon,
// by the same scan.
RiseSet findCivilTwilight(double startMjd, double longitudeEastDeg, double latitudeDeg,
                          double hours = HoursOfDay);
// The Moon's and the Sun's rise and set on the UT day that starts at mjd0.
DayRiseSet riseAndSetOfDay(double mjd0, double longitudeEastDeg, double latitudeDeg);

}  // namespace kavo
