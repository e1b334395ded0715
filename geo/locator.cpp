#include "geo/locator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "geo/internal.h"
#include "text/text_helpers.h"

namespace kavo {
namespace {

// Maidenhead grid: a field is 20° by 10°, a square 2° by 1°, a sub-square 1/12° by 1/24°, so
// both ways a field holds 10 squares of 24 sub-squares.
constexpr double FieldLongitudeDeg = 20;
constexpr double FieldLatitudeDeg = 10;
constexpr double SquareLongitudeDeg = 2;
constexpr double SquareLatitudeDeg = 1;
constexpr double SubsquaresPerLongitudeDeg = 12;
constexpr double SubsquaresPerLatitudeDeg = 24;
constexpr long SubsquaresPerSquare = 24;
constexpr long SubsquaresPerField = 10 * SubsquaresPerSquare;
// A millionth of a sub-square (a thousandth of an arc-second) absorbs rounding errors.
constexpr double GridToleranceSubs = 1e-6;

constexpr double MaxLongitudeDeg = 180;
constexpr double MaxLatitudeDeg = 90;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool isLetterUpTo(char c, char last) {
  const char u = upper(c);
  return u >= 'A' && u <= last;
}

constexpr std::size_t SquareLocatorLength = 4;

// The field and square of a locator: two letters A to R, two digits.
bool isSquareLocator(std::string_view text) {
  return text.size() == SquareLocatorLength && isLetterUpTo(text[0], 'R') &&
         isLetterUpTo(text[1], 'R') && isDigit(text[2]) && isDigit(text[3]);
}

// Digits, with an optional "." and fraction, as a number; a leading "+" or "-" signs it.
// Anything unreadable counts 0.
double readNumber(std::string_view text) { return readReal(text).value.value_or(0); }

// The shape of a coordinate text, with the optional signs made explicit.
std::string shapeOf(std::string_view text) {
  std::string shape;
  for (const char c : text) {
    if (isDigit(c)) {
      if (shape.empty() || shape.back() != 'Z') shape += 'Z';
    } else if (c == '+' || c == '-') {
      shape += 'V';
    } else if (c == '/' || c == ':' || c == '.') {
      shape += c;
    } else {
      shape += '?';
    }
  }
  if (!shape.empty() && shape.front() == 'Z') shape.insert(0, 1, 'V');
  const std::size_t slash = shape.find('/');
  if (slash != std::string::npos && slash + 1 < shape.size() && shape[slash + 1] == 'Z') {
    shape.insert(slash + 1, 1, 'V');
  }
  return shape;
}

// Degrees, then minutes, then seconds: the first field signed as written, the others taking
// the sign of the whole.
struct SexagesimalSum {
  explicit SexagesimalSum(double sign) : sign(sign) {}
  void add(double field) {
    total = first ? field : total + sign * field * unit;
    unit /= 60;
    first = false;
  }
  double sign;
  double total = 0;
  double unit = 1;  // 1 for the degrees, then 1/60 for the minutes and 1/3600 for the seconds
  bool first = true;
};

// The place, when both halves are in range.
std::optional<Place> inRange(const Place& place) {
  if (std::abs(place.latitudeNorthDeg) <= MaxLatitudeDeg &&
      std::abs(place.longitudeEastDeg) <= MaxLongitudeDeg) {
    return place;
  }
  return std::nullopt;
}

double halfToDegrees(std::string_view half) {
  return half.find('.') != std::string_view::npos ? readNumber(half)
                                                  : detail::dmsTextToDegrees(half);
}

// Whole sub-squares in degreesFromCorner (0 up to a full turn or half turn).
long subSquareCount(double degreesFromCorner, double subsPerDegree) {
  const double subs = degreesFromCorner * subsPerDegree + GridToleranceSubs;
  const long whole = static_cast<long>(subs);
  return whole > subs ? whole - 1 : whole;  // floor, also below the corner
}

// A letter or a digit for a grid index counted from A or 0.
char letter(long index) { return static_cast<char>('A' + index); }
char digit(long index) { return static_cast<char>('0' + index); }

// One half of the degrees-minutes-seconds text; the parts keep the value's sign until the end.
std::string dmsHalf(double v) {
  const int s = v < 0 ? -1 : 1;
  int degrees = static_cast<int>(std::trunc(v));
  v = (v - std::trunc(v)) * 60;
  int minutes = static_cast<int>(std::trunc(v));
  v = (v - std::trunc(v)) * 60;
  int seconds = static_cast<int>(std::trunc(v + 0.5 * s));
  if (seconds == 60 * s) {
    seconds = 0;
    minutes += s;
  }
  if (minutes == 60 * s) {
    minutes = 0;
    degrees += s;
  }
  std::string text(s < 0 ? "-" : "");
  text += std::to_string(std::abs(degrees));
  text += ':';
  text += std::to_string(std::abs(minutes));
  text += ':';
  text += std::to_string(std::abs(seconds));
  return text;
}

}  // namespace

std::optional<Place> parseCoordinateInput(std::string_view text) {
  if (!text.empty() && (text.front() == '+' || text.front() == '-' || isDigit(text.front()))) {
    return detail::parseCoordinateText(text);
  }
  if (text.size() == LocatorLength && detail::isMaidenheadLocator(text)) {
    return detail::maidenheadToCoordinates(text);
  }
  return {};
}

std::optional<Place> detail::parseCoordinateText(std::string_view text) {
  if (text.size() > CoordinateTextCapacity) return {};
  const std::string shape = shapeOf(text);
  if (std::find(CoordinateTemplates.begin(), CoordinateTemplates.end(), shape) ==
      CoordinateTemplates.end()) {
    return {};
  }
  const std::size_t slash = text.find('/');
  return inRange({halfToDegrees(text.substr(0, slash)), halfToDegrees(text.substr(slash + 1))});
}

double detail::dmsTextToDegrees(std::string_view text) {
  SexagesimalSum sum((!text.empty() && text.front() == '-') ? -1 : 1);
  for (;;) {
    const std::size_t colon = text.find(':');
    sum.add(readNumber(text.substr(0, colon)));
    if (colon == std::string_view::npos) break;
    text.remove_prefix(colon + 1);
  }
  return sum.total;
}

std::optional<Place> coordinatesFromDegreesAndMinutes(bool longitudeNegative, int longitudeDegrees,
                                                      int longitudeMinutes, bool latitudeNegative,
                                                      int latitudeDegrees, int latitudeMinutes) {
  // Summed as the text [sign]d:m:00 of each half would be, so that the place is the same.
  const auto half = [](bool negative, double degrees, double minutes) {
    SexagesimalSum sum(negative ? -1 : 1);
    sum.add(negative ? -degrees : degrees);
    sum.add(minutes);
    sum.add(0);
    return sum.total;
  };
  return inRange({half(longitudeNegative, longitudeDegrees, longitudeMinutes),
                  half(latitudeNegative, latitudeDegrees, latitudeMinutes)});
}

bool detail::isMaidenheadLocator(std::string_view text) {
  return text.size() == LocatorLength && isSquareLocator(text.substr(0, SquareLocatorLength)) &&
         isLetterUpTo(text[4], 'X') && isLetterUpTo(text[5], 'X');
}

std::optional<Place> detail::maidenheadToCoordinates(std::string_view text) {
  const bool square = text.size() == SquareLocatorLength;
  if (square ? !isSquareLocator(text) : !detail::isMaidenheadLocator(text)) return {};
  auto value = [&](std::size_t i) {
    return isDigit(text[i]) ? text[i] - '0' : upper(text[i]) - 'A';
  };
  // Whole degrees first, then the centre of the square or sub-square: the sum is then exact
  // (JN18ET gives 48.8125, not 48.81249999), so that the stored value rounds like the exact one.
  Place centre;
  centre.longitudeEastDeg =
      (FieldLongitudeDeg * value(0) + SquareLongitudeDeg * value(2) - MaxLongitudeDeg) +
      (square ? SquareLongitudeDeg / 2 : (value(4) + 0.5) / SubsquaresPerLongitudeDeg);
  centre.latitudeNorthDeg =
      (FieldLatitudeDeg * value(1) + SquareLatitudeDeg * value(3) - MaxLatitudeDeg) +
      (square ? SquareLatitudeDeg / 2 : (value(5) + 0.5) / SubsquaresPerLatitudeDeg);
  return centre;
}

std::optional<Place> parsePlaceText(std::string_view text) {
  if (isSquareLocator(text) || detail::isMaidenheadLocator(text))
    return detail::maidenheadToCoordinates(text);
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return {};
  // Each half a whole decimal number: an optional sign, digits, an optional point and digits.
  const auto number = [](std::string_view half, double& value) {
    const std::string trimmed = trim(half);
    if (trimmed.find_first_of("eE") != std::string::npos || trimmed.ends_with('.')) return false;
    const std::optional<double> read = readReal(trimmed).value;
    if (read) value = *read;
    return read.has_value();
  };
  Place place;
  if (!number(text.substr(0, comma), place.latitudeNorthDeg) ||
      !number(text.substr(comma + 1), place.longitudeEastDeg)) {
    return {};
  }
  return inRange(place);
}

std::string formatMaidenheadLocator(const Place& place) {
  // Counted in whole sub-squares from the south-west corner, so that a place on a grid line
  // (2° E, 48°50' N) lands in the square east or north of it as exact arithmetic would put it,
  // instead of the fraction left by repeated divisions dropping it into the one before.
  const long lonSubs =
      subSquareCount(place.longitudeEastDeg + MaxLongitudeDeg, SubsquaresPerLongitudeDeg);
  const long latSubs =
      subSquareCount(place.latitudeNorthDeg + MaxLatitudeDeg, SubsquaresPerLatitudeDeg);
  return {letter(lonSubs / SubsquaresPerField),
          letter(latSubs / SubsquaresPerField),
          digit(lonSubs % SubsquaresPerField / SubsquaresPerSquare),
          digit(latSubs % SubsquaresPerField / SubsquaresPerSquare),
          letter(lonSubs % SubsquaresPerSquare),
          letter(latSubs % SubsquaresPerSquare)};
}

std::string formatDegreesMinutesSeconds(const Place& place) {
  return dmsHalf(place.longitudeEastDeg) + "/" + dmsHalf(place.latitudeNorthDeg);
}

std::string formatCoordinateText(double degrees) {
  constexpr std::size_t Capacity = 7;
  // A half goes away from zero; the locator centres (n/24, n/48) are exact ties.
  const double scaled = degrees * 1000;
  double thousandths = std::trunc(scaled);
  if (std::fabs(scaled - thousandths) >= 0.5) thousandths += scaled < 0 ? -1 : 1;
  char digits[400];
  std::snprintf(digits, sizeof digits, "%04.0f", std::abs(thousandths));
  const std::string_view all = digits;
  const std::size_t units = all.size() - 3;
  std::string text(thousandths < 0 ? "-" : "");
  text += all.substr(0, units);
  text += '.';
  text += all.substr(units);
  return text.substr(0, Capacity);
}

}  // namespace kavo
