#include "daily/daily_run.h"

#include <optional>
#include <utility>

#include "daily/agenda_alert.h"
#include "daily/almanac_lines.h"
#include "daily/daily_report.h"
#include "daily/day_report.h"
#include "daily/program_exit.h"
#include "daily/waiting_screen.h"
#include "devices/devices.h"
#include "files/program_end.h"
#include "machine/local_day.h"
#include "settings/settings_reader.h"
#include "terminal/cursor.h"

namespace kavo {

void applyRunOptions(Settings& settings, const RunOptions& options) {
  if (options.noSound) settings.soundMode = SoundMode::None;
  if (options.noPause) settings.pauseEnabled = false;
  if (options.noReportFile) settings.reportFile.clear();
  if (options.place) {
    settings.place = *options.place;
    settings.coordinateLines = CoordinateLines::ReadWhole;
  }
}

std::optional<LocalDays> localDaysFor(const Date& date, const Settings& settings) {
  if (!settings.localTime) return std::nullopt;
  // The day before too: an event of its last half minute shows on this day at 0:00.
  auto [day, dayBefore] = localDayAndDayBeforeOf(date.year, date.month, date.day);
  return LocalDays{std::move(day), std::move(dayBefore)};
}

void runDailyComputation(Devices& dev, const Folder& folder, const RunOptions& options) {
  Console& con = dev.console;
  // An end from outside keeps the report's rows as they stand on the screen.
  con.rowsKeptAtEnd = reportRowsOnScreen;
  // Each pass is one day's report; the waiting screen returns when a new day begins.
  for (;;) {
    // One reading of the clock per pass: every text, the saint and the day of the rise-and-set
    // search belong to the same day, however long the alarm lasts.
    const ClockReading now = dev.clock.now();
    const Date today{now.year, now.month, now.day};
    hideCursor(con);
    SettingsReading read = readSettingsOfDay(folder, today);
    applyRunOptions(read.settings, options);
    // With HEURE=LOCALE the zone is read here, once a pass (for the day before too with
    // ALMANACH=OUI); never without it.
    DayReport report = computeDayReport(today, {now.hour, now.minute, now.second}, read,
                                        localDaysFor(today, read.settings));
    if (report.optionNotice && options.noticeElsewhere) {
      options.noticeElsewhere(*report.optionNotice);
      report.optionNotice.reset();
    }
    if (options.linesElsewhere) options.linesElsewhere(linesPastScreen(report));
    const ScreenColours& colours = read.colours;
    // A signal that ends the program never costs the day: until the body is drawn it is only
    // recorded; the alarm stops at it, and the program ends once the file is written.
    con.endSignalsInOrder(true);
    std::optional<int> endedWith;  // the exit code of an end from outside in the alarm
    showDailyReportBars(con, report, colours);
    try {
      raiseAgendaAlert(dev, report, colours, read.settings.soundMode);
    } catch (const ProgramEnd& end) {
      endedWith = end.exitCode;
    }
    showDailyReportBody(con, report, colours);
    // The file is written with the signals as they always are: held back while a regular file
    // is written, so that it is whole, and ending the program at once in a write that waits (a
    // FIFO); the screen is on view first. A signal recorded before ends it at the next wait.
    con.present();
    con.endSignalsInOrder(false);
    writeReportFile(folder, report,
                    reportFileSystemName(read.settings.reportFile, options.nameCharset),
                    read.settings.utf8Report ? ReportEncoding::Utf8 : ReportEncoding::Cp437,
                    [&con] { con.handleSignalsNow(); });
    if (report.coordinateWarning) showCoordinateWarning(con, colours);
    showOptionNotice(con, report, colours);
    if (report.almanac)
      showAlmanacLines(con, almanacLinesShown(report), firstRowUnderReport(report), colours);
    if (endedWith) throw ProgramEnd{*endedWith};
    switch (waitForKeyOrClick(dev, report.date, colours, read.settings.pauseEnabled)) {
      case WaitEnd::NoPause: endWithoutPause(con, colours, reportRows(report));
      case WaitEnd::Key:
      case WaitEnd::Click: leaveProgram(con, colours);
      case WaitEnd::NewDay: break;
    }
  }
}

}  // namespace kavo
