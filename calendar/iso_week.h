// The week number of ISO 8601, as French wall calendars print it: weeks run from Monday, and
// week 1 is the week that holds the year's first Thursday. Pure.
#pragma once

#include "calendar/calendar.h"

namespace kavo {

// The weeks of a year by that rule: 53 when it begins on a Thursday, or on a Wednesday in a
// leap year; 52 otherwise.
int isoWeeksInYear(int year);
// The ISO week of the facts' date, 1..53: the first days of January can be in the last week of
// the year before, and 29 to 31 December in week 1 of the next.
int isoWeekNumber(const CalendarFacts& facts);

}  // namespace kavo
