// The saint or feast of each date of a common year, and today's.
#pragma once

#include <optional>
#include <string_view>

#include "calendar/calendar.h"

namespace kavo {

// The name at saintIndex of the facts' day and month; nothing for an index outside 1..365.
std::optional<std::string_view> saintOfDay(const CalendarFacts& facts);

}  // namespace kavo
