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

void applyRunOptions(Settings& settings, const RunOptions& options) {
  if (options.noSound) settings.soundMode = SoundMode::None;
  if (options.noPause) settings.pauseEnabled = false;
  if (options.noReportFile) settings.reportFile.clear();
  if (options.place) {
    const double east = options.place->longitudeEastDeg;
    settings.longitude = east == 0 ? 0.0 : -east;  // positive west
    settings.latitude = options.place->latitudeNorthDeg;
    settings.coordinateStatus = 0;
  }
}

void runDailyComputation(Devices& dev, const Folder& folder, DailyState& state, const RunOptions& options) {
  // Each pass is one day's report; the waiting screen returns when a new day begins.
  for (;;) {
    // One reading of the clock per pass: the date texts, the calendar facts, the saint and the
    // day of the rise-and-set search all belong to the same day, however long the alarm lasts.
    const ClockReading now = dev.clock.now();
    applyDefaults(state, now);
    const std::string longDate = longDateText(now.day, now.month, now.year);
    hideCursor(dev.console);
    state.settingsFileFound = loadSettings(folder, state.settings, state.colours);
    applyRunOptions(state.settings, options);
    const CalendarFacts facts = computeCalendarFacts(longDate);
    showDailyReportBars(dev.console, state, facts, timeText(now.hour, now.minute, now.second));
    raiseAgendaAlert(dev, folder, state);
    state.riseSet = computeRiseSetReport(todayMjd(longDate), state.settings.longitude,
                                         state.settings.latitude);
    saintOfDay(facts, state.saintText);
    showDailyReportBody(dev.console, state, facts);
    writeReportFile(folder, state, facts, options.nameCharset);
    if (coordinateWarningNeeded(state.settings)) showCoordinateWarning(dev.console, state);
    if (!waitForKeyOrClick(dev, state)) return;
  }
}

}  // namespace kavo
