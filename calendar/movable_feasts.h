// The feasts that move with Easter, placed for a date's own year, and the saints of the French
// calendar that their fixed dates of the saint table give way to. Pure: the date comes in as
// its calendar facts.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "calendar/calendar.h"

namespace kavo {

// Easter Sunday of a Gregorian year as its day and month (anonymous Gregorian computus).
struct MonthDay {
  int month = 0;
  int day = 0;
  bool operator==(const MonthDay&) const = default;
};
MonthDay easterSunday(int year);
// The movable feast that falls on the date in its year, or nothing; of two on one day the
// later row of the feast table wins.
std::optional<std::string_view> movableFeastOn(const CalendarFacts& facts);
// The name of the day with the feasts moved: the feast on the date, else 29 February's saint,
// else the saint of a date that a feast has left, else the saint table's entry (saintOfDay:
// false, name unchanged, when there is none).
bool saintOrMovableFeast(const CalendarFacts& facts, std::string& name);

}  // namespace kavo
