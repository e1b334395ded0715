#include "daily/day_report.h"

#include "astro/time_angle.h"
#include "calendar/iso_week.h"
#include "calendar/movable_feasts.h"
#include "calendar/saints.h"
#include "daily/local_rise_set.h"
#include "daily/report_texts.h"

namespace kavo {

DayReport computeDayReport(const Date& date, const TimeOfDay& time, const SettingsReading& reading,
                           const std::optional<LocalDay>& localDay) {
  const Settings& s = reading.settings;
  DayReport r;
  r.date = date;
  r.facts = computeCalendarFacts(date);
  if (s.isoWeeks) r.facts.weekNumber = static_cast<std::int16_t>(isoWeekNumber(r.facts));
  r.headerText = texts::dateHeaderText(r.facts);
  r.clockText = timeText(time.hour, time.minute, time.second);
  r.saint = (s.movableFeasts ? saintOrMovableFeast(r.facts) : saintOfDay(r.facts)).value_or("");
  if (localDay) {
    r.riseSet = localRiseAndSetOfDay(*localDay, s.longitudeEastDeg, s.latitudeDeg);
    r.zoneAbbreviation = localDay->noonAbbreviation;
  } else {
    r.riseSet = riseAndSetOfDay(todayMjd(date), s.longitudeEastDeg, s.latitudeDeg);
  }
  if (reading.lastAgendaTextOfToday) r.agendaText = *reading.lastAgendaTextOfToday;
  r.setupHint = !reading.found;
  r.coordinateWarning = s.coordinateLines == CoordinateLines::NotANumber;
  r.optionNotice = reading.optionNotice;
  return r;
}

}  // namespace kavo
