#include "daily/agenda_alert.h"

#include <optional>

#include "daily/alarm_sounds.h"
#include "daily/internal.h"
#include "devices/devices.h"
#include "files/program_end.h"
#include "text/text_helpers.h"

namespace kavo {

int detail::agendaTextColumn(std::size_t length) {
  if (length >= static_cast<std::size_t>(ScreenColumns - 1)) return 1;
  return (ScreenColumns - static_cast<int>(length)) / 2;
}

void raiseAgendaAlert(Devices& dev, const DayReport& report, const ScreenColours& colours,
                      SoundMode sound) {
  Console& con = dev.console;
  std::optional<int> endedWith;  // an end from outside in an alarm: later texts are silent
  for (std::size_t i = 0; i < report.agendaTexts.size(); ++i) {
    const std::string& text = report.agendaTexts[i];
    const int row = detail::agendaTextRow(report, i);
    // Each text on a row of its own while there are rows left (each event sounds all the same);
    // one too long to centre fills its row and stops there, so the rows below stay intact.
    if (row <= detail::LastAgendaRow) {
      setTextColour(con, colours.agendaForeground);
      setTextBackground(con, colours.background);
      const int column = detail::agendaTextColumn(text.size());
      writeAt(con, column, row, cutTo(text, static_cast<std::size_t>(ScreenColumns - column + 1)));
      con.present();  // on screen before the sound device is opened, whatever the device does
    }
    if (endedWith) continue;
    try {
      soundAgendaAlarm(dev, sound);
    } catch (const ProgramEnd& end) {
      endedWith = end.exitCode;
    }
  }
  if (endedWith) throw ProgramEnd{*endedWith};
}

}  // namespace kavo
