#include "config/base_settings_screen.h"

#include <string_view>

#include "config/form.h"
#include "config/screen_kit.h"
#include "devices/devices.h"
#include "settings/settings_file.h"
#include "terminal/cursor.h"
#include "text/cp437.h"
#include "text/text_helpers.h"

namespace kavo {
namespace {

using namespace ConfigLayout;

constexpr int WideHintColumn = 4;
// The questions' rows and the report file's fields, (column, row).
constexpr int PauseRow = 8, ColourRow = 10, SoundRow = 12, ReportRow = 14;
// The extension label is 15 characters long and covers columns 28 to 42, which leaves two columns
// free before its field at 45 to 47.
constexpr int NameFieldColumn = 16, ExtensionLabelColumn = 28, ExtensionFieldColumn = 45;

constexpr std::string_view YesNo = "OoNn";
constexpr std::string_view SoundDigits = "012";

// A label, then its choice hint on cyan, then back to black.
void writeQuestion(Console& con, int row, std::string_view label, std::string_view hint) {
  // The hint follows at the cursor, directly after the label. The three labels passed in are
  // padded to 11 characters each, which lines their hints up.
  writeUtf8At(con, LabelColumn, row, label);
  setTextBackground(con, DosColour::Cyan);
  writeText(con, cp437(hint));
  setTextBackground(con, DosColour::Black);
}

// Key codes read until one of the allowed codes; an extended key's two codes count one by one,
// so its scan code answers as the character of that code (End, 79, is O).
char readChoice(Console& con, std::string_view allowed) {
  for (;;) {
    const int code = readDeviceKey(con);
    if (code > 0 && code < 256 && allowed.find(static_cast<char>(code)) != std::string_view::npos) {
      return static_cast<char>(code);
    }
  }
}

// The name and the extension of the report file, both asked again after a refusal pause while
// they name the settings file or its backup (the daily run would write its report over them).
struct ReportFileAnswer {
  std::string name;
  std::string extension;
};
ReportFileAnswer askReportFile(Devices& dev, const Folder& folder, ConfigState& config) {
  Console& con = dev.console;
  ReportFileAnswer a;
  for (;;) {
    writeUtf8At(con, LabelColumn, ReportRow, " FICHIER:    ");
    setTextBackground(con, DosColour::Cyan);
    gotoXY(con, NameFieldColumn, ReportRow);
    showCursor(con);
    // The blanks set the field's width, and drawing them wipes a refused name from the round
    // before.
    a.name = inputText(dev, config.form, std::string(8, ' '));

    gotoXY(con, ExtensionLabelColumn, ReportRow);
    setTextBackground(con, DosColour::Black);
    writeText(con, " EXTENTION:    ");
    setTextBackground(con, DosColour::Cyan);
    gotoXY(con, ExtensionFieldColumn, ReportRow);
    a.extension = inputText(dev, config.form, std::string(3, ' '));
    setTextBackground(con, DosColour::Black);
    // Trimming serves the comparison only; the caller gets the fields with their padding. "KAVO
    // " and "DAT" give "KAVO.DAT", which is refused, while two blank fields give "." and are
    // accepted as the answer for no file.
    const std::string name = trim(a.name) + "." + trim(a.extension);
    if (name == "." || !isSettingsFileName(folder, name)) return a;
    refusalPause(dev);
    // The refused extension would stay visible while the name is asked again, so it is blanked
    // here.
    gotoXY(con, ExtensionFieldColumn, ReportRow);
    setTextBackground(con, DosColour::Cyan);
    writeText(con, std::string(a.extension.size(), ' '));
    setTextBackground(con, DosColour::Black);
  }
}

bool isYes(char answer) { return answer == 'O' || answer == 'o'; }

}  // namespace

void runBaseSettingsScreen(Devices& dev, const Folder& folder, ConfigState& config) {
  Console& con = dev.console;
  drawScreenHeader(con, "Configuration de base.", true);

  writeUtf8At(con, HintColumn, FirstHintRow, "Exécution du programme avec ou sans pause. ");
  writeUtf8At(con, HintColumn, SecondHintRow, "Choix 'Oui' ou 'Non' ");
  writeQuestion(con, PauseRow, " PAUSE:    ", " O / N ");
  const char pauseAnswer = readChoice(con, YesNo);

  // Only the first hint row changes, because the 'Oui' or 'Non' hint below fits this question too.
  writeUtf8At(con, HintColumn, FirstHintRow, "Exécution du programme en couleur ou non (N/B). ");
  writeQuestion(con, ColourRow, " COULEUR:  ", " O / N ");
  const char colourAnswer = readChoice(con, YesNo);

  writeUtf8At(con, WideHintColumn, FirstHintRow,
              "Avertissement lors d'un message agenda.                      ");
  writeUtf8At(con, WideHintColumn, SecondHintRow,
              "'0'= pas d'avertissement, '1'= HP interne du PC, '2'= SoundBlaster/Adlib");
  writeQuestion(con, SoundRow, " SON:      ", " 0 / 1 / 2 ");
  const char soundDigit = readChoice(con, SoundDigits);

  writeUtf8At(con, WideHintColumn, FirstHintRow,
              "Récupération des données de KAVO dans un fichier.         ");
  writeUtf8At(con, WideHintColumn, SecondHintRow,
              "Si vous ne désirez pas de fichier, tapez 2 fois 'ENTER'                 ");
  const ReportFileAnswer report = askReportFile(dev, folder, config);

  // askReportFile leaves the cursor showing.
  hideCursor(con);
  // readChoice let only '0' to '2' through, so the subtraction gives 0 to 2.
  saveBaseOptions(folder, isYes(pauseAnswer), isYes(colourAnswer),
                  static_cast<SoundMode>(soundDigit - '0'), report.name, report.extension,
                  lockWaitShownOn(dev));
  clearScreen(con);
}

}  // namespace kavo
