// The daily run: one pass a day from the clock to the report file, and the wait after it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "calendar/date.h"
#include "daily/day_report.h"
#include "files/folder.h"
#include "settings/settings.h"
#include "terminal/charset.h"

namespace kavo {

struct Devices;

// What the command line and the locale give every pass of one run; KAVO.DAT stays as it is.
struct RunOptions {
  bool noSound = false;                 // no alarm, as SON=0
  bool noPause = false;                 // the end without pause, as PAUSE=NON
  bool noReportFile = false;            // no report file, as FICHIER=.
  std::optional<Place> place;           // in place of LONG= and LAT=: no coordinate warning
  Charset nameCharset = Charset::Utf8;  // the locale's: the report file's name is made in it
  // Where the notice of an option value not known goes in place of the screen (CP437 text):
  // for output that is no terminal, whose lines stay the report's; none: under the report.
  std::function<void(const std::string&)> noticeElsewhere;
  // Where the report's lines under the lower bar that have no row on the screen go, once a pass
  // (CP437 text, linesPastScreen): for output that is no terminal, which prints the last pass's
  // after the screen; none: the screen keeps its 25 rows and they are not shown.
  std::function<void(const std::vector<std::string>&)> linesElsewhere;
};

// Pass after pass on the files of folder until the end of the program, which unwinds as
// ProgramEnd: the end without pause (endWithoutPause) or a key or a click on the waiting screen
// (leaveProgram); a new day starts the pass again.
[[noreturn]] void runDailyComputation(Devices& dev, const Folder& folder,
                                      const RunOptions& options = {});
// The local days a report of the date needs with these settings, read from the machine's zone;
// nothing without HEURE=LOCALE, and then no zone is read.
std::optional<LocalDays> localDaysFor(const Date& date, const Settings& settings);
// The options of KAVO.DAT as the run's options change them.
void applyRunOptions(Settings& settings, const RunOptions& options);

}  // namespace kavo
