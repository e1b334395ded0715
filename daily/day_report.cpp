#include "daily/day_report.h"

#include "astro/time_angle.h"
#include "calendar/saints.h"
#include "daily/report_texts.h"

namespace kavo {

DayReport computeDayReport(const Date& date, const TimeOfDay& time, const SettingsReading& reading) {
  DayReport r;
  r.date = date;
  r.facts = computeCalendarFacts(date);
  r.headerText = texts::dateHeaderText(r.facts);
  r.clockText = timeText(time.hour, time.minute, time.second);
  r.saint = saintOfDay(r.facts).value_or("");
  const Settings& s = reading.settings;
  r.riseSet = riseAndSetOfDay(todayMjd(date), s.longitudeEastDeg, s.latitudeDeg);
  if (reading.lastAgendaTextOfToday) r.agendaText = *reading.lastAgendaTextOfToday;
  r.setupHint = !reading.found;
  r.coordinateWarning = s.coordinateLines == CoordinateLines::NotANumber;
  return r;
}

}  // namespace kavo
