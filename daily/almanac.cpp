#include "daily/almanac.h"

#include <cmath>
#include <cstdint>

#include "astro/seasons.h"
#include "calendar/date.h"
#include "daily/local_rise_set.h"

namespace kavo {
namespace {

constexpr double NoonClockHours = 12;
constexpr double SecondsPerHour = 3600;
constexpr int SeasonsInYear = 4;

// The instant (MJD) of 12:00 on the day's clock: the hour from the start that would be noon
// with the first offset, less the change of offset in force then.
double noonMjd(const LocalDay& day) {
  const double guess = NoonClockHours - day.startClockHours;
  return day.startMjd + (guess - (localClockHours(day, guess) - NoonClockHours)) / 24;
}

}  // namespace

std::optional<SeasonOfDay> seasonBeginningOn(const LocalDay& day, double latitudeDeg) {
  const double from = firstInstantShownOn(day), to = endOfInstantsShownOn(day);
  // The day's year: the date of its middle instant, by the calendar's day number.
  const Date middle =
      dateOfDayNumber(static_cast<std::int32_t>(std::trunc(day.startMjd + day.lengthHours / 48)));
  // South of the equator the seasons are the other half of the year's.
  const int shift = latitudeDeg < 0 ? 2 : 0;
  for (int i = 0; i < SeasonsInYear; ++i) {
    const double mjd = seasonStartMjd(middle.year, static_cast<SeasonStart>(i));
    if (mjd >= from && mjd < to) {
      return SeasonOfDay{static_cast<Season>((i + shift) % SeasonsInYear), clockHoursAt(day, mjd)};
    }
  }
  return std::nullopt;
}

DayAlmanac computeDayAlmanac(const LocalDay& day, double latitudeDeg, const RiseSet& sun,
                             const RiseSet& sunDayBefore, const RiseSet& twilight) {
  DayAlmanac a;
  if (const auto phase =
          principalPhaseBetween(firstInstantShownOn(day), endOfInstantsShownOn(day))) {
    a.phase = PhaseOfDay{phase->phase, clockHoursAt(day, phase->mjd)};
  }
  a.noonLight = moonLightAt(noonMjd(day));
  a.sun = sun;
  a.sunDayBefore = sunDayBefore;
  a.twilight = twilight;
  a.season = seasonBeginningOn(day, latitudeDeg);
  for (std::size_t i = 1; i < day.offsets.size(); ++i) {
    const ZoneOffset& before = day.offsets[i - 1];
    const ZoneOffset& after = day.offsets[i];
    const double clock = day.startClockHours + after.fromHour +
                         (before.secondsEast - day.offsets.front().secondsEast) / SecondsPerHour;
    a.clockChanges.push_back({clock, before.abbreviation, after.abbreviation});
  }
  return a;
}

}  // namespace kavo
