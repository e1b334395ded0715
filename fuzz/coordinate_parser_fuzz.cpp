// Arbitrary text typed as the place on the coordinates screen: parseCoordinateInput must accept
// only places in range, whose locator, degrees-minutes-seconds and settings texts can be made;
// and a text that is a locator must give back the same locator from the centre of its square.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "text/text_helpers.h"
#include "geo/locator.h"

namespace {

void require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "coordinate_parser_fuzz: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kavo;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Coordinates place = parseCoordinateInput(text);
  if (place.ok) {
    require(std::isfinite(place.longitude) && std::isfinite(place.latitude), "a place not finite");
    require(std::fabs(place.longitude) <= 180 && std::fabs(place.latitude) <= 90, "a place out of range");
    require(formatMaidenheadLocator(place.longitude, place.latitude).size() == LocatorLength,
            "a locator not of six characters");
    require(formatDegreesMinutesSeconds(place.longitude, place.latitude).size() <= CoordinateTextCapacity,
            "a degrees-minutes-seconds text over 20 characters");
    require(formatCoordinateText(place.longitude).size() <= 7 && formatCoordinateText(place.latitude).size() <= 7,
            "a settings coordinate over 7 characters");
  }
  if (isMaidenheadLocator(text)) {
    const Coordinates centre = maidenheadToCoordinates(text);
    require(centre.ok, "a locator without a place");
    require(formatMaidenheadLocator(centre.longitude, centre.latitude) == upperCase(text),
            "a locator's centre gives another locator");
  }
  return 0;
}
