// The report's texts of one day's rise and set times: the 36 screen columns of row 8 and the
// four texts of the report file.
#pragma once

#include <array>
#include <string>

#include "astro/rise_set.h"

namespace kavo {

// Moon rise, Moon set, Sun rise, Sun set as the report file writes them.
using RiseSetTexts = std::array<std::string, 4>;

// What the daily report shows of one day's rise and set times.
struct RiseSetReport {
  std::string screenFields;  // 36 columns: the Moon's two 9-column fields, then the Sun's
  RiseSetTexts texts;        // a body that neither rises nor sets leaves its two texts empty
};

// The screen columns and the report texts of the day's events.
RiseSetReport riseSetReportOf(const DayRiseSet& day);

}  // namespace kavo
