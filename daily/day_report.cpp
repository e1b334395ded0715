#include "daily/day_report.h"

#include "astro/time_angle.h"
#include "calendar/iso_week.h"
#include "calendar/movable_feasts.h"
#include "calendar/saints.h"
#include "daily/local_rise_set.h"
#include "daily/report_texts.h"

namespace kavo {
namespace {

// The day's almanac: the Sun's events of the day before searched as the report's own, civil
// twilight over the day of the report's clock (an instant the minute would show as 24:00 is the
// next day's 0:00, in UT too).
DayAlmanac almanacOf(const Date& date, const LocalDay& day, const DayReport& r, const Settings& s,
                     const std::optional<LocalDays>& localDays) {
  const double lon = s.place.longitudeEastDeg, lat = s.place.latitudeNorthDeg;
  RiseSet sunBefore;  // without the day before, no change since yesterday is told
  std::optional<LocalDay> dayBefore;
  if (!localDays) {
    sunBefore = findRiseAndSet(Body::Sun, todayMjd(date) - 1, lon, lat);
    dayBefore = utDayOf(addDays(date, -1));
  } else if (localDays->dayBefore) {
    sunBefore = localRiseAndSetOfDay(*localDays->dayBefore, std::nullopt, lon, lat).sun;
    dayBefore = localDays->dayBefore;
  }
  return computeDayAlmanac(day, lat, r.riseSet.sun, sunBefore,
                           localCivilTwilightOfDay(day, dayBefore, lon, lat));
}

}  // namespace

DayReport computeDayReport(const Date& date, const TimeOfDay& time, const SettingsReading& reading,
                           const std::optional<LocalDays>& localDays) {
  const Settings& s = reading.settings;
  DayReport r;
  r.date = date;
  r.facts = computeCalendarFacts(date);
  if (s.isoWeeks) r.facts.weekNumber = static_cast<std::int16_t>(isoWeekNumber(r.facts));
  r.headerText = texts::dateHeaderText(r.facts);
  r.clockText = timeText(time.hour, time.minute, time.second);
  // The day of the report's clock: the local day, or the UT day of the date.
  const LocalDay day = localDays ? localDays->day : utDayOf(date);
  if (s.movableFeasts) {
    const std::optional<SeasonOfDay> season = seasonBeginningOn(day, s.place.latitudeNorthDeg);
    r.saint = saintOrMovableFeast(r.facts, season ? std::optional(season->season) : std::nullopt)
                  .value_or("");
  } else {
    r.saint = saintOfDay(r.facts).value_or("");
  }
  if (localDays) {
    r.riseSet = localRiseAndSetOfDay(day, localDays->dayBefore, s.place.longitudeEastDeg,
                                     s.place.latitudeNorthDeg);
    r.zoneAbbreviation = day.noonAbbreviation;
    r.zoneNames = zoneNamesOfDay(day);
  } else {
    r.riseSet = riseAndSetOfDay(todayMjd(date), s.place.longitudeEastDeg, s.place.latitudeNorthDeg);
  }
  if (s.almanac) r.almanac = almanacOf(date, day, r, s, localDays);
  r.agendaTexts = reading.todaysAgendaTexts;
  r.comingEvents = reading.comingEvents;
  if (!r.agendaTexts.empty()) r.agendaText = texts::reportAgendaText(r.agendaTexts);
  r.setupHint = !reading.found;
  r.coordinateWarning = s.coordinateLines == CoordinateLines::NotANumber;
  r.optionNotice = reading.optionNotice;
  return r;
}

}  // namespace kavo
