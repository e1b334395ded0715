// A place on the Earth, the one shape the program carries it in: from KAVO.DAT's LONG= and LAT=,
// the coordinates screen and --place through the settings to the rise-and-set search. Its texts
// (locators, coordinate texts) are geo/locator.h's.
#pragma once

namespace kavo {

// Decimal degrees, east and north positive, as KAVO.DAT and maps count them.
struct Place {
  double longitudeEastDeg = 0;
  double latitudeNorthDeg = 0;
};

}  // namespace kavo
