// The configuration mode: the main menu and its loop over the screens.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/screen_kit.h"
#include "files/folder.h"

namespace kavo {

struct Devices;
class Console;

// One menu entry; label and description are CP437 texts of at most 80 characters.
struct MenuItem {
  int column = 1;
  int row = 1;
  std::string label;
  std::string description;
};

inline constexpr std::size_t MenuCapacity = 20;
inline constexpr std::size_t MenuTextCapacity = 80;

// A horizontal menu: its items (numbered from 1) and where the highlighted item's description goes.
struct Menu {
  std::vector<MenuItem> items;
  int descriptionColumn = 1;
  int descriptionRow = 1;
};


// The whole configuration mode on folder's KAVO.DAT; returns when QUITTER is chosen.
void runConfiguration(Devices& dev, const Folder& folder);
// Builds the five-item main menu, lets the user choose, returns the item number 1..5.
int showMainMenu(Devices& dev);
// Empties the menu.
void menuReset(Menu& menu);
// Where the descriptions are written.
void menuSetDescriptionPosition(Menu& menu, int column, int row);
// Stores an item (texts in UTF-8) and writes its label at (column, row); ignored when full.
void menuAddItem(Devices& dev, Menu& menu, int column, int row, const std::string& label,
                 const std::string& description);
// Draws item index (1-based) plain, or highlighted with its description.
void menuShowItem(Devices& dev, const Menu& menu, int index, bool highlighted);
// The selection loop from item start (clipped); Enter or Esc chooses. Empties the menu; 0 for
// an empty menu.
int menuChoose(Devices& dev, Menu& menu, int start);
}  // namespace kavo
