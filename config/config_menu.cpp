/*
 * Creates the settings file if the folder has none, shows the title screen, then loops: the main
 * menu gives a number, the screen is cleared and the matching screen runs. One ConfigState lives
 * through the whole loop and is handed to every screen. The last entry ends the loop after past
 * agenda entries are purged.
 */
#include "config/config_menu.h"

#include <iterator>

#include "calendar/date.h"
#include "config/agenda_screen.h"
#include "config/base_settings_screen.h"
#include "config/coming_events_screen.h"
#include "config/coordinates_screen.h"
#include "config/help_pages.h"
#include "config/internal.h"
#include "config/menu.h"
#include "config/options_screen.h"
#include "config/screen_kit.h"
#include "config/title_screen.h"
#include "devices/devices.h"
#include "files/file_names.h"
#include "settings/settings_file.h"
#include "terminal/cursor.h"

namespace kavo {

using detail::showMainMenu;

namespace {

// The main menu on row 20: the first four labels each start 2 columns after the one before,
// OPTIONS 1 after HELP, A VENIR 1 after OPTIONS, QUITTER 1 after A VENIR.
struct MainMenuItem {
  // The blanks in a label count in its width: " CONFIG " fills columns 4 to 11, so 12 and 13 stay
  // free before 14. A longer label moves every later column.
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
// Catches a row added without its number, or the reverse, but not two rows swapped: their order
// must follow MainChoice by hand.
static_assert(std::size(MainMenuItems) == ChoiceQuit);

}  // namespace

void runConfiguration(Devices& dev, const Folder& folder) {
  // Kept outside the loop, so degrees and minutes typed in the coordinates screen are its starting
  // values on the next visit.
  ConfigState config{};
  hideCursor(dev.console);
  if (!fileExists(folder, SettingsFileName))
    createDefaultSettingsFile(folder, lockWaitShownOn(dev));
  showTitleScreen(dev);
  for (;;) {
    const int choice = showMainMenu(dev.console);
    // The screens called below expect a cleared screen.
    clearScreen(dev.console);
    switch (choice) {
      case ChoiceBase: runBaseSettingsScreen(dev, folder, config); break;
      case ChoiceCoordinates: runCoordinatesScreen(dev, folder, config); break;
      case ChoiceAgenda: runAgendaEntryScreen(dev, folder, config); break;
      case ChoiceHelp: showHelpPages(dev, config); break;
      case ChoiceOptions: runOptionsScreen(dev, folder, config); break;
      case ChoiceComing: runComingEventsScreen(dev, folder, config); break;
      default: {
        // Read on leaving, so a session that runs past midnight purges by the new day.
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

}  // namespace kavo
