#include "config/agenda_screen.h"

#include <string>
#include <string_view>

#include "app/settings_file.h"
#include "app/text_helpers.h"
#include "config/config_menu.h"
#include "config/form.h"
#include "devices/console.h"
#include "devices/cp437.h"
#include "devices/cursor.h"
#include "devices/devices.h"

namespace kavo {
namespace {

using namespace ConfigLayout;

constexpr int DateRow = 8;
constexpr int TextRow = 10;
constexpr std::size_t AgendaTextWidth = 64;

// Writes the label and asks its two-digit field, both again until the value is within min..max.
void askDatePart(Devices& dev, ConfigState& config, int column, std::string_view label,
                 std::int16_t& value, int min, int max) {
  do {
    writeAt(dev.console, column, DateRow, label);
    setTextBackground(dev.console, ConfigColour::Cyan);
    showCursor(dev.console);
    value = inputNumber(dev, config.form, value, 2);
    setTextBackground(dev.console, ConfigColour::Black);
  } while (value < min || value > max);
}

}  // namespace

void runAgendaEntryScreen(Devices& dev, ConfigState& config) {
  Console& con = dev.console;
  setTextColour(con, ConfigColour::Yellow);
  setTextBackground(con, ConfigColour::Black);
  drawScreenHeader(dev, "Saisies d'événements pour une date donnée.", true);
  writeAt(con, HintColumn, FirstHintRow, "Donnez la date correspondante au message.");
  askDatePart(dev, config, LabelColumn, "JOUR  :  ", config.agendaDay, 1, 31);
  askDatePart(dev, config, 19, " MOIS :  ", config.agendaMonth, 1, 12);
  askDatePart(dev, config, 32, " ANNEE :  ", config.agendaYear, 1, 99);

  // The full stop and the blanks after it erase the end of the earlier hint.
  writeAt(con, HintColumn, FirstHintRow,
          "Inscrivez votre texte pour le " + std::to_string(config.agendaDay) + "/" +
              std::to_string(config.agendaMonth) + "/" + std::to_string(config.agendaYear) +
              ".                        ");
  writeAt(con, HintColumn, SecondHintRow, "(Maximum 64 caractères)");
  writeAt(con, LabelColumn, TextRow, "TEXTE :  ");
  setTextBackground(con, ConfigColour::Cyan);
  const std::string typed = inputText(dev, config.form, std::string(AgendaTextWidth, ' '));
  setTextBackground(con, ConfigColour::Black);

  AgendaEntry entry;
  entry.day = config.agendaDay;
  entry.month = config.agendaMonth;
  entry.year2 = config.agendaYear;
  entry.text = trimLeft(trimRight(typed));
  addAgendaEntry(con, dev.clock, entry);
  waitKeyPrompt(dev, "Appuyez une touche ... ");
}

}  // namespace kavo
