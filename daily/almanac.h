// The almanac of a day (ALMANACH=OUI), as numbers in the report's time: the Moon's principal
// phase or its light at noon, the Sun's rise and set of the day and of the day before for the
// day's length, civil twilight, the season that begins, the changes of the clock. An instant
// belongs to the day whose clock shows it to the minute (daily/local_rise_set.h). Its lines are
// built by daily/almanac_lines.h.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "astro/moon_phases.h"
#include "astro/rise_set.h"
#include "calendar/movable_feasts.h"
#include "machine/local_day.h"

namespace kavo {

struct PhaseOfDay {
  MoonPhase phase = MoonPhase::New;
  double clockHours = 0;
};

struct SeasonOfDay {
  Season season = Season::Spring;  // as the place's hemisphere names it
  double clockHours = 0;
};

struct ClockChange {
  double clockHours = 0;  // the clock's hour when it changes, by the offset before
  std::string zoneBefore, zoneAfter;
};

struct DayAlmanac {
  std::optional<PhaseOfDay> phase;  // nothing on the days between the principal phases
  MoonLight noonLight;              // at 12:00 of the day's clock
  RiseSet sun;                      // the report's own rise and set of the Sun
  RiseSet sunDayBefore;             // the same for the day before
  RiseSet twilight;                 // civil dawn (rise) and dusk (set)
  std::optional<SeasonOfDay> season;
  std::vector<ClockChange> clockChanges;
};

// The season that begins on the day at that latitude (south of the equator the March equinox
// begins the autumn), if one does.
std::optional<SeasonOfDay> seasonBeginningOn(const LocalDay& day, double latitudeDeg);
// The almanac of the day at that latitude; the Sun's events are the report's of that day and of
// the day before, and the twilight was searched over the same hours as they were.
DayAlmanac computeDayAlmanac(const LocalDay& day, double latitudeDeg, const RiseSet& sun,
                             const RiseSet& sunDayBefore, const RiseSet& twilight);

}  // namespace kavo
