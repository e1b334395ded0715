/*
 * Runs day after day in a loop with no exit of its own, each pass rebuilding the shared state from
 * defaults, settings and agenda before the report is shown and written.
 */
#include "app/daily_run.h"

#include "app/agenda_alert.h"
#include "app/daily_report.h"
#include "app/settings_file.h"
#include "app/waiting_screen.h"
#include "calendar/calendar.h"
#include "devices/cursor.h"
#include "devices/devices.h"

namespace kavo {

void runDailyComputation(Devices& dev, DailyState& state) {
  // Each pass is one day's report; the waiting screen returns when a new day begins.
  for (;;) {
    // Defaults come before loadSettings, which changes only what the file's lines name, so an
    // option since removed from the file does not linger from the previous pass.
    applyDefaults(state, dev.clock);
    const std::string longDate = currentLongDateText(dev.clock);
    hideCursor(dev.console);
    loadSettings(state.settings, state.colours);
    const CalendarFacts facts = computeCalendarFacts(longDate);
    showDailyReportBars(dev, state, facts);
    raiseAgendaAlert(dev, state);
    showDailyReportBody(dev, state, facts);
    writeReportFile(state, facts);
    if (coordinateWarningNeeded(state.settings)) showCoordinateWarning(dev.console, state);
    waitForKeyOrClick(dev, state);
  }
}

}  // namespace kavo
