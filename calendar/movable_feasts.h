// The names that move with the year, placed for a date's own year: the feasts that move with
// Easter, the feasts of a Sunday, and the season that begins on the date; the saints of the
// French calendar that their fixed dates of the saint table give way to. Pure.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/calendar.h"
#include "calendar/date.h"

namespace kavo {

// The season that begins on a day, as the place's hemisphere names it.
enum class Season { Spring, Summer, Autumn, Winter };

// Easter Sunday of a Gregorian year (the anonymous Gregorian computus).
Date easterSunday(int year);
// The movable feasts that fall on the date in its year, in the order a day joins them.
std::vector<std::string_view> movableFeastsOn(const Date& date);
// The name of the day with the year's names moved: the feasts on the date and the season that
// begins on it joined by " - ", before the name of a public holiday of fixed date, which stays;
// else 29 February's saint, else the saint of a date that a name has left, else saintOfDay.
std::optional<std::string> saintOrMovableFeast(const CalendarFacts& facts,
                                               std::optional<Season> seasonBegins = std::nullopt);

}  // namespace kavo
