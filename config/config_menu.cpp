#include "config/config_menu.h"

#include <algorithm>

#include "calendar/date.h"
#include "settings/settings_file.h"
#include "files/file_names.h"
#include "text/text_helpers.h"
#include "config/agenda_screen.h"
#include "config/base_settings_screen.h"
#include "config/coordinates_screen.h"
#include "config/help_pages.h"
#include "config/title_screen.h"
#include "text/cp437.h"
#include "terminal/cursor.h"
#include "terminal/colours.h"
#include "devices/devices.h"
#include "terminal/key_codes.h"

namespace kavo {
namespace {

// The main menu on row 20: each label starts 2 columns (1 before QUITTER) after the one before.
struct MainMenuItem {
  int column;
  const char* label;
  const char* description;
};

constexpr int MainMenuRow = 20;
constexpr int DescriptionColumn = 4;
constexpr int DescriptionRow = 23;

constexpr MainMenuItem MainMenuItems[] = {
    {4,  " CONFIG ",   "Configuration de base."},
    {14, " LONG/LAT ", "Détermination des coordonnées géographiques."},
    {26, " AGENDA ",   "Saisies d'évenements pour une date donnée."},
    {36, " HELP ",     "Texte d'aide."},
    {43, " QUITTER ",  "Retourner au DOS."},
};

enum MainChoice { ChoiceBase = 1, ChoiceCoordinates, ChoiceAgenda, ChoiceHelp, ChoiceQuit };
static_assert(std::size(MainMenuItems) == ChoiceQuit);

}  // namespace

void runConfiguration(Devices& dev, const Folder& folder) {
  ConfigState config{};
  hideCursor(dev.console);
  if (!fileExists(folder, SettingsFileName)) createDefaultSettingsFile(folder);
  showTitleScreen(dev);
  for (;;) {
    const int choice = showMainMenu(dev);
    clearScreen(dev.console);
    switch (choice) {
      case ChoiceBase: runBaseSettingsScreen(dev, folder, config); break;
      case ChoiceCoordinates: runCoordinatesScreen(dev, folder, config); break;
      case ChoiceAgenda: runAgendaEntryScreen(dev, folder, config); break;
      case ChoiceHelp: showHelpPages(dev, config); break;
      default: {
        const ClockReading now = dev.clock.now();
        purgePastAgendaEntries(folder, Date{now.year, now.month, now.day});
        return;
      }
    }
  }
}

int showMainMenu(Devices& dev) {
  Menu menu;
  menuReset(menu);
  menuSetDescriptionPosition(menu, DescriptionColumn, DescriptionRow);
  for (const MainMenuItem& item : MainMenuItems) {
    menuAddItem(dev, menu, item.column, MainMenuRow, item.label, item.description);
  }
  return menuChoose(dev, menu, 1);
}

void menuReset(Menu& menu) { menu.items.clear(); }

void menuSetDescriptionPosition(Menu& menu, int column, int row) {
  menu.descriptionColumn = column;
  menu.descriptionRow = row;
}

void menuAddItem(Devices& dev, Menu& menu, int column, int row, const std::string& label,
                 const std::string& description) {
  if (menu.items.size() >= MenuCapacity) return;
  MenuItem item{column, row, cutTo(cp437(label), MenuTextCapacity),
                cutTo(cp437(description), MenuTextCapacity)};
  gotoXY(dev.console, column, row);
  writeText(dev.console, item.label);
  menu.items.push_back(std::move(item));
}

void menuShowItem(Devices& dev, const Menu& menu, int index, bool highlighted) {
  Console& con = dev.console;
  const MenuItem& item = menu.items.at(static_cast<std::size_t>(index - 1));
  setStandardColours(dev);
  gotoXY(con, menu.descriptionColumn, menu.descriptionRow);
  if (highlighted) {
    writeText(con, item.description);
    setTextBackground(con, DosColour::Cyan);
  } else {
    writeText(con, std::string(item.description.size(), ' '));
  }
  gotoXY(con, item.column, item.row);
  writeText(con, item.label);
  setStandardColours(dev);
}

int menuChoose(Devices& dev, Menu& menu, int start) {
  const int count = static_cast<int>(menu.items.size());
  if (count == 0) return 0;
  int current = std::clamp(start, 1, count);
  menuShowItem(dev, menu, current, true);
  for (;;) {
    // An extended key's scan code stands in for its 27, so the typed capitals K, H, M, P, G and
    // O, which carry the same codes, act like the keys.
    const int code = readFormKey(dev.console).code;
    int next = current;
    switch (code) {
      case ScanCode::Left: case ScanCode::Up: if (current > 1) next = current - 1; break;
      case ScanCode::Right: case ScanCode::Down: if (current < count) next = current + 1; break;
      case ScanCode::Home: next = 1; break;
      case ScanCode::End: next = count; break;
      default: break;
    }
    if (next != current) {
      menuShowItem(dev, menu, current, false);
      menuShowItem(dev, menu, next, true);
      current = next;
    }
    if (code == KeyCode::Enter || code == KeyCode::Esc) break;
  }
  menuShowItem(dev, menu, current, false);
  menuReset(menu);
  return current;
}

}  // namespace kavo
