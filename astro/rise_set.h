// Rise and set of the Moon and the Sun during one UT day by an hourly altitude scan with
// parabolic interpolation, and the report's texts of the results.
#pragma once

#include "app/daily_state.h"

namespace kavo {

class Console;
class Clock;

enum class Body { Moon = 1, Sun = 2 };

struct QuadraticFit {
  double xExtremum = 0;
  double yExtremum = 0;
  double root1 = 0;
  double root2 = 0;
  int rootCount = 0;  // roots with |x| <= 1
};

struct RiseSetResult {
  bool riseFound = false;
  bool setFound = false;
  double riseHour = 0;  // UT hours, meaningful when found
  double setHour = 0;
  bool aboveAtStart = false;
};

// Sine of the body's geometric altitude at mjd0 + hour / 24.
double sineOfAltitude(Body body, double mjd0, double hour, double longitudeWest, double cosLat,
                      double sinLat);
// Parabola through (-1, yMinus), (0, y0), (+1, yPlus); a straight line when the three align.
QuadraticFit quadraticFit(double yMinus, double y0, double yPlus);
// Rise and set of the body between 0 h and 24 h UT of mjd0.
RiseSetResult findRiseAndSet(Body body, double mjd0, double longitudeWest, double cosLat,
                             double sinLat);
// For today (the clock's date): writes the Moon's and the Sun's fields at the console cursor
// (36 columns) and fills the four report texts.
void computeRiseSetReport(Console& con, Clock& clock, double longitudeWest, double latitude,
                          RiseSetTexts& riseSetTexts);

}  // namespace kavo
