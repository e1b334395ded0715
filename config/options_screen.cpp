#include "config/options_screen.h"

#include <string>
#include <string_view>

#include "config/form.h"
#include "config/screen_kit.h"
#include "devices/devices.h"
#include "settings/option_lines.h"
#include "settings/settings_file.h"
#include "settings/settings_reader.h"
#include "terminal/cursor.h"
#include "text/cp437.h"

namespace kavo {
namespace {

using namespace ConfigLayout;

constexpr int WideHintColumn = 4;
constexpr std::size_t HintWidth = 74;  // up to the lower box's right side
constexpr int ChoiceColumn = 23;       // the choice hint, after the widest label
constexpr int PresentColumn = 33;      // the present value, after the widest choice hint
constexpr int ReminderDigits = 2;

// One yes-or-no question: its row, label, the two rows of its hint and its field of Settings.
struct SwitchQuestion {
  int row;
  std::string_view label;
  std::string_view hint1;
  std::string_view hint2;
  bool Settings::*field;
};

// clang-format off
constexpr SwitchQuestion LocalTimeQuestion{6, " HEURE LOCALE:",
    "Lever et coucher à l'heure locale de la machine (fuseau TZ), pour le jour",
    "local. 'N'= temps universel (GMT), comme sans cette option.",
    &Settings::localTime};
constexpr SwitchQuestion FeastsQuestion{8, " FETES MOBILES:",
    "Fêtes mobiles (Pâques, Ascension, Pentecôte...) à leur date de l'année.",
    "'N'= à la date fixe de la table des saints.",
    &Settings::movableFeasts};
constexpr SwitchQuestion IsoWeekQuestion{10, " SEMAINE ISO:",
    "Numéro de semaine ISO 8601, comme les calendriers: semaines du lundi.",
    "'N'= le compte du programme, depuis le premier lundi de l'année.",
    &Settings::isoWeeks};
constexpr SwitchQuestion Utf8Question{12, " RAPPORT UTF-8:",
    "Fichier de rapport en UTF-8 (fins de ligne LF), pour un terminal récent.",
    "'N'= code page 437 avec CR LF, comme pour le packet-radio.",
    &Settings::utf8Report};
constexpr int ReminderRow = 14;
constexpr SwitchQuestion AlmanacQuestion{16, " ALMANACH:",
    "L'almanach du jour: phase de la Lune, durée du jour, crépuscules, saisons.",
    "Choix 'Oui' ou 'Non'",
    &Settings::almanac};
// clang-format on

// The text padded with blanks to the hint's width, so that it covers the one before it.
void writeHint(Console& con, int row, std::string_view utf8) {
  std::string text = cp437(utf8);
  text.resize(std::max(text.size(), HintWidth), ' ');
  writeAt(con, WideHintColumn, row, text);
}

// The label, the present value beside it, then the choice hint on cyan, back to black.
void writeQuestion(Console& con, int row, std::string_view label, std::string_view hint,
                   const std::string& present) {
  writeUtf8At(con, LabelColumn, row, label);
  writeUtf8At(con, PresentColumn, row, "actuel : " + present);
  gotoXY(con, ChoiceColumn, row);
  setTextBackground(con, DosColour::Cyan);
  writeText(con, cp437(hint));
  setTextBackground(con, DosColour::Black);
}

// Key codes read until O or N in either case, as the base settings screen reads them.
bool readYesNo(Console& con) {
  for (;;) {
    const int code = readDeviceKey(con);
    if (code == 'O' || code == 'o') return true;
    if (code == 'N' || code == 'n') return false;
  }
}

bool askSwitch(Console& con, const SwitchQuestion& q, const Settings& present) {
  writeHint(con, FirstHintRow, q.hint1);
  writeHint(con, SecondHintRow, q.hint2);
  writeQuestion(con, q.row, q.label, " O / N ", present.*q.field ? "OUI" : "NON");
  return readYesNo(con);
}

// The reminder's days in a number field that shows the present value, asked again until 0 to 31.
int askReminderDays(Devices& dev, ConfigState& config, int present) {
  Console& con = dev.console;
  writeHint(con, FirstHintRow, "Rappel des événements de l'agenda des jours à venir.");
  writeHint(con, SecondHintRow, "Nombre de jours de 0 à 31, '0'= pas de rappel.");
  writeUtf8At(con, LabelColumn, ReminderRow, " RAPPEL:");
  writeUtf8At(con, PresentColumn, ReminderRow,
              "actuel : " + std::to_string(present) + (present > 1 ? " jours" : " jour"));
  setTextBackground(con, DosColour::Cyan);
  showCursor(con);
  auto days = static_cast<std::int16_t>(present);
  do {
    gotoXY(con, ChoiceColumn, ReminderRow);
    days = inputNumber(dev, config.form, days, ReminderDigits);
  } while (days < 0 || days > MostReminderDays);
  hideCursor(con);
  setTextBackground(con, DosColour::Black);
  return days;
}

}  // namespace

void runOptionsScreen(Devices& dev, const Folder& folder, ConfigState& config) {
  Console& con = dev.console;
  // The options as today's daily run reads them.
  const ClockReading now = dev.clock.now();
  const Settings present = readSettingsOfDay(folder, Date{now.year, now.month, now.day}).settings;
  drawScreenHeader(con, "Options de l'heure, du calendrier et du rapport.", true);

  Settings answers = present;
  for (const SwitchQuestion* q :
       {&LocalTimeQuestion, &FeastsQuestion, &IsoWeekQuestion, &Utf8Question}) {
    answers.*q->field = askSwitch(con, *q, present);
  }
  answers.reminderDays = askReminderDays(dev, config, present.reminderDays);
  answers.almanac = askSwitch(con, AlmanacQuestion, present);

  saveOptions(folder, answers, lockWaitShownOn(dev));
  clearScreen(con);
}

}  // namespace kavo
