// The almanac's lines under the lower bar (ALMANACH=OUI): the Moon, the day's length, civil
// twilight, the season that begins and the changes of the clock, in the report's time, as
// code page 437 texts; and their screen step.
#pragma once

#include <string>
#include <vector>

#include "daily/almanac.h"
#include "settings/settings.h"

namespace kavo {

class Console;

// The almanac's column on the screen: under the week and the day of the year.
inline constexpr int AlmanacColumn = 5;

// The lines of the day's almanac, CP437, in the order they stand.
std::vector<std::string> almanacLines(const DayAlmanac& almanac);
// Writes the lines from the row on, one a row.
void showAlmanacLines(Console& con, const std::vector<std::string>& lines, int firstRow,
                      const ScreenColours& colours);

}  // namespace kavo
