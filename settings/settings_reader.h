// Reading KAVO.DAT: its options and, in the same pass, the scan for today's agenda lines. The
// file is read one line at a time, never whole. A line that is valid UTF-8 is read as UTF-8 (its
// text turned into CP437); every other line is CP437.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "calendar/date.h"
#include "files/folder.h"
#include "settings/settings.h"

namespace kavo {

// What one reading of KAVO.DAT gives a day's report.
struct SettingsReading {
  bool found = false;  // KAVO.DAT was there
  Settings settings;
  ScreenColours colours = ColourSet;
  // The text of the last agenda line dated today, each control character "?" for the report file.
  std::optional<std::string> lastAgendaTextOfToday;
  // The first value of an option line that the program does not know, named (CP437 text), for
  // the screen and standard error, never the report file.
  std::optional<std::string> optionNotice;
};

// Reads the options of KAVO.DAT into settings and colours; false, and nothing read, when there
// is no file. A file that is there but cannot be read is a run-time error.
bool loadSettings(const Folder& folder, Settings& settings, ScreenColours& colours);
// The options as loadSettings reads them and, in the same pass over the file, the text of the
// last agenda line dated today as showTodaysAgendaTexts finds it.
SettingsReading readSettingsOfDay(const Folder& folder, const Date& today);
// Calls show with the text of each agenda line dated today (its dd/mm/yy), in file order, the
// file open meanwhile; nothing without a file.
void showTodaysAgendaTexts(const Folder& folder, const Date& today,
                           const std::function<void(const std::string&)>& show);

}  // namespace kavo
