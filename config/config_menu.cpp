#include "config/config_menu.h"

#include <algorithm>

#include "calendar/date.h"
#include "config/agenda_screen.h"
#include "config/base_settings_screen.h"
#include "config/coming_events_screen.h"
#include "config/coordinates_screen.h"
#include "config/help_pages.h"
#include "config/internal.h"
#include "config/options_screen.h"
#include "config/screen_kit.h"
#include "config/title_screen.h"
#include "devices/devices.h"
#include "files/file_names.h"
#include "settings/settings_file.h"
#include "terminal/colours.h"
#include "terminal/cursor.h"
#include "terminal/key_codes.h"
#include "text/cp437.h"
#include "text/text_helpers.h"

namespace kavo {

using detail::showMainMenu;

namespace {

// The main menu on row 20: the first four labels each start 2 columns after the one before,
// OPTIONS 1 after HELP, A VENIR 1 after OPTIONS, QUITTER 1 after A VENIR.
struct MainMenuItem {
  int column;
  const char* label;
  const char* description;
};

constexpr int MainMenuRow = 20;
constexpr int DescriptionColumn = 4;
constexpr int DescriptionRow = 23;

// clang-format off
constexpr MainMenuItem MainMenuItems[] = {
    {4,  " CONFIG ",   "Configuration de base."},
    {14, " LONG/LAT ", "Détermination des coordonnées géographiques."},
    {26, " AGENDA ",   "Saisies d'évenements pour une date donnée."},
    {36, " HELP ",     "Texte d'aide."},
    {43, " OPTIONS ",  "Options de l'heure, du calendrier et du rapport."},
    {53, " A VENIR ",  "Liste des évenements à venir, pour en effacer un."},
    {63, " QUITTER ",  "Retourner au DOS."},
};
// clang-format on

enum MainChoice {
  ChoiceBase = 1,
  ChoiceCoordinates,
  ChoiceAgenda,
  ChoiceHelp,
  ChoiceOptions,
  ChoiceComing,
  ChoiceQuit
};
static_assert(std::size(MainMenuItems) == ChoiceQuit);

}  // namespace

void runConfiguration(Devices& dev, const Folder& folder) {
  ConfigState config{};
  hideCursor(dev.console);
  if (!fileExists(folder, SettingsFileName))
    createDefaultSettingsFile(folder, lockWaitShownOn(dev));
  showTitleScreen(dev);
  for (;;) {
    const int choice = showMainMenu(dev.console);
    clearScreen(dev.console);
    switch (choice) {
      case ChoiceBase: runBaseSettingsScreen(dev, folder, config); break;
      case ChoiceCoordinates: runCoordinatesScreen(dev, folder, config); break;
      case ChoiceAgenda: runAgendaEntryScreen(dev, folder, config); break;
      case ChoiceHelp: showHelpPages(dev, config); break;
      case ChoiceOptions: runOptionsScreen(dev, folder, config); break;
      case ChoiceComing: runComingEventsScreen(dev, folder, config); break;
      default: {
        const ClockReading now = dev.clock.now();
        purgePastAgendaEntries(folder, Date{now.year, now.month, now.day}, lockWaitShownOn(dev));
        return;
      }
    }
  }
}

int detail::showMainMenu(Console& con) {
  Menu menu;
  menuReset(menu);
  menuSetDescriptionPosition(menu, DescriptionColumn, DescriptionRow);
  for (const MainMenuItem& item : MainMenuItems) {
    menuAddItem(con, menu, item.column, MainMenuRow, item.label, item.description);
  }
  return menuChoose(con, menu, 1);
}

void detail::menuReset(Menu& menu) { menu.items.clear(); }

void detail::menuSetDescriptionPosition(Menu& menu, int column, int row) {
  menu.descriptionColumn = column;
  menu.descriptionRow = row;
}

void detail::menuAddItem(Console& con, Menu& menu, int column, int row, const std::string& label,
                         const std::string& description) {
  if (menu.items.size() >= MenuCapacity) return;
  MenuItem item{column, row, cutTo(cp437(label), MenuTextCapacity),
                cutTo(cp437(description), MenuTextCapacity)};
  gotoXY(con, column, row);
  writeText(con, item.label);
  menu.items.push_back(std::move(item));
}

void detail::menuShowItem(Console& con, const Menu& menu, int index, bool highlighted) {
  const MenuItem& item = menu.items.at(static_cast<std::size_t>(index - 1));
  setStandardColours(con);
  gotoXY(con, menu.descriptionColumn, menu.descriptionRow);
  if (highlighted) {
    writeText(con, item.description);
    setTextBackground(con, DosColour::Cyan);
  } else {
    writeText(con, std::string(item.description.size(), ' '));
  }
  gotoXY(con, item.column, item.row);
  writeText(con, item.label);
  setStandardColours(con);
}

int detail::menuChoose(Console& con, Menu& menu, int start) {
  const int count = static_cast<int>(menu.items.size());
  if (count == 0) return 0;
  int current = std::clamp(start, 1, count);
  menuShowItem(con, menu, current, true);
  for (;;) {
    // An extended key's scan code stands in for its 27, so the typed capitals K, H, M, P, G and
    // O, which carry the same codes, act like the keys.
    const int code = readFormKey(con).code;
    int next = current;
    switch (code) {
      case ScanCode::Left:
      case ScanCode::Up:
        if (current > 1) next = current - 1;
        break;
      case ScanCode::Right:
      case ScanCode::Down:
        if (current < count) next = current + 1;
        break;
      case ScanCode::Home: next = 1; break;
      case ScanCode::End: next = count; break;
      default: break;
    }
    if (next != current) {
      menuShowItem(con, menu, current, false);
      menuShowItem(con, menu, next, true);
      current = next;
    }
    if (code == KeyCode::Enter || code == KeyCode::Esc) break;
  }
  menuShowItem(con, menu, current, false);
  menuReset(menu);
  return current;
}

}  // namespace kavo
