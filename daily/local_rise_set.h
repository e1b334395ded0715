// The rise and set times in the machine's local time (HEURE=LOCALE): the search runs over the
// local day, from local 00:00 to the next, and each event's hour becomes the local clock's with
// the offset in force at its instant, so that on the day the clocks change the events before
// and after the change are each right.
#pragma once

#include "astro/rise_set.h"
#include "machine/local_day.h"

namespace kavo {

// The Moon's and the Sun's events of the local day, in hours of the local clock.
DayRiseSet localRiseAndSetOfDay(const LocalDay& day, double longitudeEastDeg, double latitudeDeg);

}  // namespace kavo
