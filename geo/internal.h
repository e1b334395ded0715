// The steps of reading coordinate texts and locators, apart from the interface so that tests
// and fuzzers can reach them.
#pragma once

#include <optional>
#include <string_view>

#include "geo/locator.h"

namespace kavo::detail {

// A coordinate text of at most 20 characters shaped like one of CoordinateTemplates, in range.
std::optional<Place> parseCoordinateText(std::string_view text);
// One half of a coordinate text without a decimal point: [sign]degrees[:minutes[:seconds]],
// minutes and seconds taking the sign of the whole and not range-checked (2:75 is 3.25).
double dmsTextToDegrees(std::string_view text);
// Six characters: two field letters A-R, two digits, two sub-square letters A-X, any case.
bool isMaidenheadLocator(std::string_view text);
// The centre of a six-character locator's sub-square, or of a four-character one's square (two
// field letters, two digits); nothing only for a text that is neither.
std::optional<Place> maidenheadToCoordinates(std::string_view text);

}  // namespace kavo::detail
