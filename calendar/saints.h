// The saint or feast of each date of a common year, and today's.
#pragma once

#include <string>

#include "calendar/calendar.h"

namespace kavo {

// day + MonthOffsets[month]: 1..365 for every calendar date (29 February gives 60).
int saintIndex(int day, int month);
// The name at saintIndex of the facts' day and month, or nothing (empty optional-like: false).
// Returns false and leaves name unchanged for an index outside 1..365.
bool saintOfDay(const CalendarFacts& facts, std::string& name);

}  // namespace kavo
