// Coordinate texts and Maidenhead locators into a place, and a place back into the locator and
// degrees-minutes-seconds texts. Nothing here keeps state or writes anything; a text that gives
// no place in range gives nothing.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "geo/place.h"

namespace kavo {

inline constexpr std::size_t CoordinateTextCapacity = 20;
inline constexpr std::size_t LocatorLength = 6;

// The accepted shapes of a coordinate text: V a sign place, Z a run of digits; the part before
// the "/" is the longitude, the part after it the latitude.
// clang-format off
inline constexpr std::array<std::string_view, 10> CoordinateTemplates = {
    "VZ:Z:Z/VZ:Z:Z",
    "VZ:Z:Z/VZ:Z",
    "VZ:Z:Z/VZ",
    "VZ:Z/VZ:Z:Z",
    "VZ:Z/VZ:Z",
    "VZ:Z/VZ",
    "VZ/VZ:Z:Z",
    "VZ/VZ:Z",
    "VZ/VZ",
    "VZ.Z/VZ.Z",
};
// clang-format on

// The place typed on the coordinates screen: a coordinate text (first character a sign or a
// digit) or a six-character locator.
std::optional<Place> parseCoordinateInput(std::string_view text);
// The place of a longitude and a latitude given as signed degrees and minutes, each exactly as
// the coordinate text "+d:m:00/+d:m:00" gives it; nothing when one is out of range.
std::optional<Place> coordinatesFromDegreesAndMinutes(bool longitudeNegative, int longitudeDegrees,
                                                      int longitudeMinutes, bool latitudeNegative,
                                                      int latitudeDegrees, int latitudeMinutes);
// A place as the command line gives it: a Maidenhead locator of four characters (the centre of
// its square) or six (of its sub-square), any case, or "LAT,LONG" in decimal degrees, north and
// east positive, as maps give them (blanks beside the numbers allowed); nothing otherwise.
std::optional<Place> parsePlaceText(std::string_view text);
// The six-character upper-case locator of a place in range (+180 gives the field letter S).
std::string formatMaidenheadLocator(const Place& place);
// "D:M:S/D:M:S" with the seconds rounded, each half signed by a leading "-" when negative.
std::string formatDegreesMinutesSeconds(const Place& place);
// The LONG=/LAT= value of the settings file: three decimals (a tie rounds away from zero),
// "-" when negative, cut to 7 characters (-123.4567 gives -123.45).
std::string formatCoordinateText(double degrees);

}  // namespace kavo
