#include "daily/agenda_alert.h"

#include "daily/alarm_sounds.h"
#include "devices/devices.h"
#include "settings/settings_file.h"
#include "text/text_helpers.h"

namespace kavo {
namespace {

constexpr int AgendaRow = 10;

}  // namespace

int agendaTextColumn(std::size_t length) {
  if (length >= static_cast<std::size_t>(ScreenColumns - 1)) return 1;
  return (ScreenColumns - static_cast<int>(length)) / 2;
}

void raiseAgendaAlert(Devices& dev, DailyState& state) {
  Console& con = dev.console;
  for (const std::string& text : todaysAgendaTexts(state.todayDate)) {
    state.todaysAgendaText = text;
    gotoXY(con, agendaTextColumn(text.size()), AgendaRow);
    setTextColour(con, state.colours.agendaForeground);
    setTextBackground(con, state.colours.background);
    // A text too long to centre fills row 10 and stops there, so the rows below stay intact.
    writeText(con, cutTo(text, ScreenColumns));
    soundAgendaAlarm(dev, state.settings.soundMode);
  }
}

}  // namespace kavo
