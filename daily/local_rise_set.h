// The rise and set times in the machine's local time (HEURE=LOCALE): the search runs over the
// local day, from local 00:00 to the next, and each event's hour becomes the local clock's with
// the offset in force at its instant, so that on the day the clocks change the events before
// and after the change are each right. An event that the clock's minute would show as 24:00
// belongs to the next day, where it shows as 0:00 unless that day has an event of its own of the
// same kind (the later one, as the search keeps).
#pragma once

#include <optional>
#include <string>

#include "astro/rise_set.h"
#include "calendar/date.h"
#include "machine/local_day.h"

namespace kavo {

// Half a minute in days: an instant this little before a day's start shows as its 0:00.
inline constexpr double HalfMinuteDays = 0.5 / 1440;

// The UT day of a date as a day of the clock: from 0 h UT for 24 hours, no offset, no name.
LocalDay utDayOf(const Date& date);
// The first and the last instant (MJDs) whose time, to the minute, is on the day's clock: from
// half a minute before its start to half a minute before its end.
double firstInstantShownOn(const LocalDay& day);
double endOfInstantsShownOn(const LocalDay& day);
// The local clock's hour of an instant (MJD) of the day.
double clockHoursAt(const LocalDay& day, double mjd);
// The Moon's and the Sun's events of the local day, in hours of the local clock; with the day
// before, an event of its that would have shown 24:00 is this day's 0:00 (a negative hour).
DayRiseSet localRiseAndSetOfDay(const LocalDay& day, const std::optional<LocalDay>& dayBefore,
                                double longitudeEastDeg, double latitudeDeg);
// The Sun's civil dawn and dusk over the same hours as localRiseAndSetOfDay, in the day's clock
// hours (for the UT days of utDayOf too).
RiseSet localCivilTwilightOfDay(const LocalDay& day, const std::optional<LocalDay>& dayBefore,
                                double longitudeEastDeg, double latitudeDeg);
// The names of the zones in force during the day, in the order they come, joined by "/": "CET",
// or "CEST/CET" on the day the clocks go back.
std::string zoneNamesOfDay(const LocalDay& day);

}  // namespace kavo
