#include "daily/daily_run.h"

#include "astro/rise_set.h"
#include "astro/time_angle.h"
#include "calendar/calendar.h"
#include "calendar/iso_week.h"
#include "calendar/movable_feasts.h"
#include "calendar/saints.h"
#include "daily/local_rise_set.h"
#include "daily/agenda_alert.h"
#include "daily/daily_report.h"
#include "daily/waiting_screen.h"
#include "terminal/cursor.h"
#include "devices/devices.h"
#include "settings/settings_file.h"

namespace kavo {

void runDailyComputation(Devices& dev, const Folder& folder, DailyState& state) {
  // Each pass is one day's report; the waiting screen returns when a new day begins.
  for (;;) {
    // One reading of the clock per pass: the date texts, the calendar facts, the saint and the
    // day of the rise-and-set search all belong to the same day, however long the alarm lasts.
    const ClockReading now = dev.clock.now();
    applyDefaults(state, now);
    hideCursor(dev.console);
    state.settingsFileFound = loadSettings(folder, state.settings, state.colours);
    CalendarFacts facts = computeCalendarFacts(state.today);
    if (state.settings.isoWeeks) facts.weekNumber = static_cast<std::int16_t>(isoWeekNumber(facts));
    showDailyReportBars(dev.console, state, facts, timeText(now.hour, now.minute, now.second));
    raiseAgendaAlert(dev, folder, state);
    const double longitude = state.settings.longitudeEastDeg, latitude = state.settings.latitudeDeg;
    if (state.settings.localTime) {
      // The zone is read here, once a pass, and only with the option.
      const LocalDay day = localDayOf(state.today.year, state.today.month, state.today.day);
      state.riseSet = riseSetReportOf(localRiseAndSetOfDay(day, longitude, latitude));
      state.zoneAbbreviation = day.noonAbbreviation;
    } else {
      state.riseSet = riseSetReportOf(riseAndSetOfDay(todayMjd(state.today), longitude, latitude));
    }
    state.saintText = (state.settings.movableFeasts ? saintOrMovableFeast(facts) : saintOfDay(facts)).value_or("");
    showDailyReportBody(dev.console, state, facts);
    writeReportFile(folder, state, facts);
    if (coordinateWarningNeeded(state.settings)) showCoordinateWarning(dev.console, state);
    if (!waitForKeyOrClick(dev, state)) return;
  }
}

}  // namespace kavo
