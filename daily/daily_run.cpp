#include "daily/daily_run.h"

#include "astro/rise_set.h"
#include "astro/time_angle.h"
#include "calendar/calendar.h"
#include "calendar/saints.h"
#include "daily/agenda_alert.h"
#include "daily/daily_report.h"
#include "daily/waiting_screen.h"
#include "terminal/cursor.h"
#include "devices/devices.h"
#include "settings/settings_file.h"

namespace kavo {

void applyDefaults(DailyState& state, const ClockReading& now) {
  state = DailyState{};
  state.todayDate = dateText(now.day, now.month, now.year);
}

void applyOverrides(Settings& settings, const RunOverrides& overrides) {
  if (overrides.noSound) settings.soundMode = SoundMode::None;
  if (overrides.noPause) settings.pauseEnabled = false;
  if (overrides.noReportFile) settings.reportFile.clear();
  if (overrides.place) {
    const double east = overrides.place->longitudeEastDeg;
    settings.longitude = east == 0 ? 0.0 : -east;  // positive west
    settings.latitude = overrides.place->latitudeNorthDeg;
    settings.coordinateStatus = 0;
  }
}

void runDailyComputation(Devices& dev, DailyState& state, const RunOverrides& overrides) {
  // Each pass is one day's report; the waiting screen returns when a new day begins.
  for (;;) {
    // One reading of the clock per pass: the date texts, the calendar facts, the saint and the
    // day of the rise-and-set search all belong to the same day, however long the alarm lasts.
    const ClockReading now = dev.clock.now();
    applyDefaults(state, now);
    const std::string longDate = longDateText(now.day, now.month, now.year);
    hideCursor(dev.console);
    state.settingsFileFound = loadSettings(state.settings, state.colours);
    applyOverrides(state.settings, overrides);
    const CalendarFacts facts = computeCalendarFacts(longDate);
    showDailyReportBars(dev.console, state, facts, timeText(now.hour, now.minute, now.second));
    raiseAgendaAlert(dev, state);
    state.riseSet = computeRiseSetReport(todayMjd(longDate), state.settings.longitude,
                                         state.settings.latitude);
    saintOfDay(facts, state.saintText);
    showDailyReportBody(dev.console, state, facts);
    writeReportFile(state, facts);
    if (coordinateWarningNeeded(state.settings)) showCoordinateWarning(dev.console, state);
    if (!waitForKeyOrClick(dev, state)) return;
  }
}

}  // namespace kavo
