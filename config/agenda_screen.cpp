#include "config/agenda_screen.h"

#include <string>
#include <string_view>

#include "calendar/date.h"
#include "config/form.h"
#include "config/screen_kit.h"
#include "devices/devices.h"
#include "settings/settings_file.h"
#include "terminal/console.h"
#include "terminal/cursor.h"
#include "terminal/key_codes.h"
#include "text/cp437.h"
#include "text/text_helpers.h"

namespace kavo {
namespace {

using namespace ConfigLayout;

constexpr int DateRow = 8;
constexpr int TextRow = 10;
constexpr int MonthLabelColumn = 19, YearLabelColumn = 32;
constexpr std::size_t AgendaTextWidth = 64;

// Writes the label and asks its two-digit field, both again until the value is within min..max.
// False when Esc left the field before its value was changed.
bool askDatePart(Devices& dev, ConfigState& config, int column, std::string_view label,
                 std::int16_t& value, int min, int max) {
  do {
    writeUtf8At(dev.console, column, DateRow, label);
    setTextBackground(dev.console, DosColour::Cyan);
    showCursor(dev.console);
    const std::int16_t shown = value;
    value = inputNumber(dev, config.form, value, 2);
    setTextBackground(dev.console, DosColour::Black);
    if (config.form.lastFormKey == KeyCode::Esc && value == shown) return false;
  } while (value < min || value > max);
  return true;
}

}  // namespace

void runAgendaEntryScreen(Devices& dev, const Folder& folder, ConfigState& config) {
  Console& con = dev.console;
  setTextColour(con, DosColour::Yellow);
  setTextBackground(con, DosColour::Black);
  drawScreenHeader(con, "Saisies d'événements pour une date donnée.", true);
  writeUtf8At(con, HintColumn, FirstHintRow, "Donnez la date correspondante au message.");
  for (;;) {
    // Esc before a day is typed: back to the menu, nothing added.
    if (!askDatePart(dev, config, LabelColumn, "JOUR  :  ", config.agendaDay, 1, 31)) {
      hideCursor(con);
      clearScreen(con);
      return;
    }
    askDatePart(dev, config, MonthLabelColumn, " MOIS :  ", config.agendaMonth, 1, 12);
    // The year 0 is every year.
    askDatePart(dev, config, YearLabelColumn, " ANNEE :  ", config.agendaYear, 0, 99);
    // An event on a day the month does not have would never come. The two digits lead the
    // leap rule as the four-digit year would (0 is a leap year: 29/02 of every leap year).
    if (config.agendaDay <= daysInMonth(config.agendaMonth, config.agendaYear)) break;
    refusalPause(dev);
  }

  const std::string dayAndMonth =
      std::to_string(config.agendaDay) + "/" + std::to_string(config.agendaMonth);
  // The full stop and the blanks after it erase the end of the earlier hint.
  writeUtf8At(con, HintColumn, FirstHintRow,
              config.agendaYear == 0
                  ? "Inscrivez votre texte pour le " + dayAndMonth + " de chaque année."
                  : "Inscrivez votre texte pour le " + dayAndMonth + "/" +
                        std::to_string(config.agendaYear) + ".                        ");
  writeUtf8At(con, HintColumn, SecondHintRow, "(Maximum 64 caractères)");
  writeUtf8At(con, LabelColumn, TextRow, "TEXTE :  ");
  setTextBackground(con, DosColour::Cyan);
  const std::string typed = inputText(dev, config.form, std::string(AgendaTextWidth, ' '));
  setTextBackground(con, DosColour::Black);

  AgendaEntry entry;
  entry.day = config.agendaDay;
  entry.month = config.agendaMonth;
  entry.year2 = config.agendaYear;
  entry.text = trimLeft(trimRight(typed));
  hideCursor(con);
  const ClockReading now = dev.clock.now();
  addAgendaEntry(folder, entry, Date{now.year, now.month, now.day}, lockWaitShownOn(dev));
  waitKeyPrompt(con, "Appuyez une touche ... ");
}

}  // namespace kavo
