// Reading KAVO.DAT: its options and, in the same pass, the events of its agenda lines. The
// file is read one line at a time, never whole. A line that is valid UTF-8 is read as UTF-8 (its
// text turned into CP437); every other line is CP437.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "agenda/agenda_lines.h"
#include "calendar/date.h"
#include "files/folder.h"
#include "settings/option_lines.h"
#include "settings/settings.h"

namespace kavo {

// What one reading of KAVO.DAT gives a day's report.
struct SettingsReading {
  bool found = false;  // KAVO.DAT was there
  Settings settings;
  ScreenColours colours = ColourSet;
  std::vector<std::string> todaysAgendaTexts;  // CP437, in file order
  std::vector<AgendaEvent> comingEvents;       // of the next Settings.reminderDays days, in order
  // The first value of an option line that the program does not know, named (CP437 text), for
  // the screen and standard error, never the report file.
  std::optional<std::string> optionNotice;
};

// An agenda line of today or later, as the list of the coming events shows it.
struct ComingAgendaLine {
  std::size_t lineIndex = 0;  // 0-based, in the file's lines
  Date date;                  // the next day it falls on
  std::string line;           // the whole line, CP437
  std::string text;           // its text, CP437
};

// The options of KAVO.DAT (the defaults where it has none, found false without a file) and, in
// the same pass over the file, today's agenda texts and the events of the days that RAPPEL= asks
// for. A file that is there but cannot be read is a run-time error.
SettingsReading readSettingsOfDay(const Folder& folder, const Date& today);
// The agenda events of the days from first, days of them: in date order, then file order; none
// without a file. Their texts are UTF-8: a UTF-8 line's as it stands, any other turned from
// CP437.
std::vector<AgendaEvent> readAgendaEvents(const Folder& folder, const Date& first, int days);
// Every agenda line that falls on today or later, at its next day, in date order then file order.
std::vector<ComingAgendaLine> readComingAgendaLines(const Folder& folder, const Date& today);

}  // namespace kavo
