#include "daily/agenda_alert.h"

#include <algorithm>
#include <optional>

#include "daily/alarm_sounds.h"
#include "daily/internal.h"
#include "devices/devices.h"
#include "files/program_end.h"
#include "settings/settings_file.h"
#include "text/text_helpers.h"

namespace kavo {
namespace {

constexpr int AgendaRow = 10;

}  // namespace

int detail::agendaTextColumn(std::size_t length) {
  if (length >= static_cast<std::size_t>(ScreenColumns - 1)) return 1;
  return (ScreenColumns - static_cast<int>(length)) / 2;
}

void raiseAgendaAlert(Devices& dev, const Folder& folder, const Date& today,
                      const ScreenColours& colours, SoundMode sound) {
  Console& con = dev.console;
  int shownColumn = 1;
  std::size_t shownLength = 0;   // the cells of row 10 that the earlier text took
  std::optional<int> endedWith;  // an end from outside in an alarm: later texts are silent
  showTodaysAgendaTexts(folder, today, [&](const std::string& text) {
    setTextColour(con, colours.agendaForeground);
    setTextBackground(con, colours.background);
    // Each text replaces the earlier one whole: no end of a longer one stays beside it.
    if (shownLength > 0) writeAt(con, shownColumn, AgendaRow, std::string(shownLength, ' '));
    // A text too long to centre fills row 10 and stops there, so the rows below stay intact.
    shownColumn = detail::agendaTextColumn(text.size());
    shownLength = std::min(text.size(), static_cast<std::size_t>(ScreenColumns - shownColumn + 1));
    writeAt(con, shownColumn, AgendaRow, cutTo(text, shownLength));
    con.present();  // on screen before the sound device is opened, whatever the device does
    if (endedWith) return;
    try {
      soundAgendaAlarm(dev, sound);
    } catch (const ProgramEnd& end) {
      endedWith = end.exitCode;
    }
  });
  if (endedWith) throw ProgramEnd{*endedWith};
}

}  // namespace kavo
