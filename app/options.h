// The long options of the command line, in the GNU manner: they come before the mode argument,
// "--" ends them, and an option with a value takes it as --name=value or as --name value. The
// first argument that does not begin with "--" is the mode argument (/CONFIG, /SETUP, or the
// usage screen); it and every argument after it are left to the run modes. Messages are French,
// in UTF-8; the caller shows them in the locale's character set.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/date.h"
#include "daily/daily_run.h"

namespace kavo {

// The options of one run; an option given twice takes its last value.
struct CommandLine {
  std::optional<Date> date;                // --date: that day's report as plain lines, nothing else
  std::optional<int> days;                 // --jours: a page of that many days, 1 to 366
  RunOptions run;                          // --place, --no-sound, --no-pause
  std::optional<std::string> folder;       // --dir: the folder of KAVO.DAT, KAVO.BAK, the report
  std::optional<int> agendaDays;           // --agenda: the events of these days, as lines
  bool help = false;                       // --help
  bool version = false;                    // --version
  std::vector<std::string> modeArguments;  // the mode argument and those after it
};

// The command line parsed, or the message of its first fault (exit code 2).
struct ParsedCommandLine {
  CommandLine line;
  std::optional<std::string> error;  // "kavo: option inconnue « --x »" and the like
};

// The options of the arguments (without the program name).
ParsedCommandLine parseCommandLine(const std::vector<std::string>& args);
// The day of "AAAA-MM-JJ" or "JJ/MM/AAAA" (the month and the day of one digit or two), when it
// exists in the years 1901 to 2099.
std::optional<Date> parseReportDay(std::string_view text);
// What --help prints: the usage line, the mode arguments, one line per option, where KAVO.DAT
// is looked for, and that the times are UT unless HEURE=LOCALE.
std::string helpText();
// The line after every fault of the options.
inline constexpr std::string_view TryHelpLine = "Essayez « kavo --help ».";

}  // namespace kavo
