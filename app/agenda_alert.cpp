/*
 * Matches the settings file's lines against the date in the shared state and leaves each match's
 * text there, then centres and writes it before the alarm, so date and colours must be set
 * beforehand.
 */
#include "app/agenda_alert.h"

#include "app/dos_files.h"
#include "app/settings_file.h"
#include "app/text_helpers.h"
#include "devices/alarm_sounds.h"
#include "devices/devices.h"

namespace kavo {
namespace {

constexpr int AgendaRow = 10;
constexpr std::size_t DateTextLength = 8;
constexpr std::size_t AgendaTextStart = 9;  // 0-based: character 9 (";") is skipped

}  // namespace

int agendaTextColumn(std::size_t length) {
  // The early return keeps the column at 1 or more; on 80 columns a text of 20 characters starts
  // at (80 - 20) / 2 = 30.
  if (length >= static_cast<std::size_t>(ScreenColumns - 1)) return 1;
  return (ScreenColumns - static_cast<int>(length)) / 2;
}

bool todaysAgendaLineText(std::string_view line, std::string_view todayDate, std::string& text) {
  if (line.substr(0, DateTextLength) != todayDate) return false;
  // The length test matters because substr throws when its start lies past the end, as with a line
  // holding just the 8-character date.
  text = line.size() > AgendaTextStart ? std::string(line.substr(AgendaTextStart)) : "";
  return true;
}

void raiseAgendaAlert(Devices& dev, DailyState& state) {
  if (!fileExists(SettingsFileName)) return;
  Console& con = dev.console;
  for (const std::string& line : readTextLines(SettingsFileName)) {
    if (!todaysAgendaLineText(line, state.todayDate, state.todaysAgendaText)) continue;
    const std::string& text = state.todaysAgendaText;
    gotoXY(con, agendaTextColumn(text.size()), AgendaRow);
    setTextColour(con, state.colours.agendaForeground);
    setTextBackground(con, state.colours.background);
    // A text too long to centre fills row 10 and stops there, so the rows below stay intact.
    writeText(con, cutTo(text, ScreenColumns));
    soundAgendaAlarm(dev, state.settings.soundMode);
  }
}

}  // namespace kavo
