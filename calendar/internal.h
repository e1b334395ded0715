// The steps of the calendar modules, apart from their interfaces so that tests can reach them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kavo::detail {

// Days before the first of each month in a common year, months 1..12 (index 0 unused).
inline constexpr std::int16_t MonthOffsets[13] = {0,   0,   31,  59,  90,  120, 151,
                                                  181, 212, 243, 273, 304, 334};

// The month offset, 0 for a month outside 1..12.
std::int16_t monthOffset(int month);
// The text cut to 2 characters and led by "0" up to 2 characters.
std::string padTwoDigits(std::string_view text);
// (weekday + 5) mod 7: days from the Monday on or before.
int mondayOffset(int weekday);
// day + MonthOffsets[month]: 1..365 for every calendar date (29 February gives 60).
int saintIndex(int day, int month);

}  // namespace kavo::detail
