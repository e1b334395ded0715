// Rise and set of the Moon and the Sun during one UT day by an hourly altitude scan with
// parabolic interpolation, and the report's texts of the results. Pure: the day and the place
// are parameters.
#pragma once

#include <array>
#include <string>

namespace kavo {

// Moon rise, Moon set, Sun rise, Sun set as the report file writes them.
using RiseSetTexts = std::array<std::string, 4>;

// What the daily report shows of one day's rise and set times.
struct RiseSetReport {
  std::string screenFields;  // 36 columns: the Moon's two 9-column fields, then the Sun's
  RiseSetTexts texts;
};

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
// The Moon's and the Sun's rise and set on the UT day that starts at mjd0: the screen fields
// and the four report texts.
RiseSetReport computeRiseSetReport(double mjd0, double longitudeWest, double latitude);

}  // namespace kavo
