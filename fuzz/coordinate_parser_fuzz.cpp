// Arbitrary text typed as the place on the coordinates screen: parseCoordinateInput must accept
// only places in range, whose locator, degrees-minutes-seconds and settings texts can be made;
// and a text that is a locator must give back the same locator from the centre of its square.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "geo/internal.h"
#include "geo/locator.h"
#include "text/text_helpers.h"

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
  using namespace kavo::detail;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const std::optional<Place> place = parseCoordinateInput(text)) {
    require(std::isfinite(place->longitudeEastDeg) && std::isfinite(place->latitudeNorthDeg),
            "a place not finite");
    require(std::fabs(place->longitudeEastDeg) <= 180 && std::fabs(place->latitudeNorthDeg) <= 90,
            "a place out of range");
    require(formatMaidenheadLocator(*place).size() == LocatorLength,
            "a locator not of six characters");
    require(formatDegreesMinutesSeconds(*place).size() <= CoordinateTextCapacity,
            "a degrees-minutes-seconds text over 20 characters");
    require(formatCoordinateText(place->longitudeEastDeg).size() <= 7 &&
                formatCoordinateText(place->latitudeNorthDeg).size() <= 7,
            "a settings coordinate over 7 characters");
  }
  if (isMaidenheadLocator(text)) {
    const std::optional<Place> centre = maidenheadToCoordinates(text);
    require(centre.has_value(), "a locator without a place");
    require(formatMaidenheadLocator(*centre) == upperCase(text),
            "a locator's centre gives another locator");
  }
  return 0;
}
