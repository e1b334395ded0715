// The feasts that move with Easter, placed for a date's own year, and the saints of the French
// calendar that their fixed dates of the saint table give way to. Pure.
#pragma once

#include <optional>
#include <string_view>

#include "calendar/calendar.h"
#include "calendar/date.h"

namespace kavo {

// Easter Sunday of a Gregorian year (the anonymous Gregorian computus).
Date easterSunday(int year);
// The movable feast that falls on the date in its year, or nothing; of two on one day the
// later row of the feast table wins.
std::optional<std::string_view> movableFeastOn(const Date& date);
// The name of the day with the feasts moved: the feast on the date, else 29 February's saint,
// else the saint of a date that a feast has left, else saintOfDay.
std::optional<std::string_view> saintOrMovableFeast(const CalendarFacts& facts);

}  // namespace kavo
