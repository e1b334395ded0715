#include "config/base_settings_screen.h"

#include <string_view>

#include "app/settings_file.h"
#include "config/config_menu.h"
#include "devices/cp437.h"
#include "devices/cursor.h"
#include "devices/devices.h"

namespace kavo {
namespace {

using namespace ConfigLayout;

constexpr int WideHintColumn = 4;

constexpr std::string_view YesNo = "OoNn";
constexpr std::string_view SoundDigits = "012";

// A label, then its choice hint on cyan, then back to black.
void writeQuestion(Console& con, int row, std::string_view label, std::string_view hint) {
  writeAt(con, LabelColumn, row, label);
  setTextBackground(con, ConfigColour::Cyan);
  writeText(con, cp437(hint));
  setTextBackground(con, ConfigColour::Black);
}

// Plain key reads until one of the allowed codes; an extended key's two codes count one by one.
char readChoice(Console& con, std::string_view allowed) {
  for (;;) {
    const int code = readPlainKey(con);
    if (code > 0 && code < 256 && allowed.find(static_cast<char>(code)) != std::string_view::npos) {
      return static_cast<char>(code);
    }
  }
}

}  // namespace

void runBaseSettingsScreen(Devices& dev, ConfigState& config) {
  Console& con = dev.console;
  drawScreenHeader(dev, "Configuration de base.", true);

  writeAt(con, HintColumn, FirstHintRow, "Exécution du programme avec ou sans pause. ");
  writeAt(con, HintColumn, SecondHintRow, "Choix 'Oui' ou 'Non' ");
  writeQuestion(con, 8, " PAUSE:    ", " O / N ");
  const char pauseAnswer = readChoice(con, YesNo);

  writeAt(con, HintColumn, FirstHintRow, "Exécution du programme en couleur ou non (N/B). ");
  writeQuestion(con, 10, " COULEUR:  ", " O / N ");
  const char colourAnswer = readChoice(con, YesNo);

  writeAt(con, WideHintColumn, FirstHintRow, "Avertissement lors d'un message agenda.                      ");
  writeAt(con, WideHintColumn, SecondHintRow,
          "'0'= pas d'avertissement, '1'= HP interne du PC, '2'= SoundBlaster/Adlib");
  writeQuestion(con, 12, " SON:      ", " 0 / 1 / 2 ");
  const char soundDigit = readChoice(con, SoundDigits);

  writeAt(con, WideHintColumn, FirstHintRow, "Récupération des données de KAVO dans un fichier.         ");
  writeAt(con, WideHintColumn, SecondHintRow,
          "Si vous ne désirez pas de fichier, tapez 2 fois 'ENTER'                 ");
  writeAt(con, LabelColumn, 14, " FICHIER:    ");
  setTextBackground(con, ConfigColour::Cyan);
  gotoXY(con, 16, 14);
  showCursor(con);
  const std::string reportName = inputText(dev, config.form, std::string(8, ' '));

  gotoXY(con, 28, 14);
  setTextBackground(con, ConfigColour::Black);
  writeText(con, " EXTENTION:    ");
  setTextBackground(con, ConfigColour::Cyan);
  gotoXY(con, 45, 14);
  const std::string reportExtension = inputText(dev, config.form, std::string(3, ' '));
  setTextBackground(con, ConfigColour::Black);

  saveBaseOptions(con, pauseAnswer, colourAnswer, soundDigit, reportName, reportExtension);
  clearScreen(con);
}

}  // namespace kavo
