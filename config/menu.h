// The menu toolkit of the configuration screens: a row of items, each label written where it
// stands, the one chosen highlighted and its description shown, chosen with the arrow keys,
// Home and End, and taken with Enter or Esc.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kavo {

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

// Empties the menu.
void menuReset(Menu& menu);
// Where the descriptions are written.
void menuSetDescriptionPosition(Menu& menu, int column, int row);
// Stores an item (texts in UTF-8) and writes its label at (column, row); ignored when full.
void menuAddItem(Console& con, Menu& menu, int column, int row, const std::string& label,
                 const std::string& description);
// Draws item index (1-based) plain, or highlighted with its description.
void menuShowItem(Console& con, const Menu& menu, int index, bool highlighted);
// The selection loop from item start (clipped); Enter or Esc chooses. Empties the menu; 0 for
// an empty menu.
int menuChoose(Console& con, Menu& menu, int start);

}  // namespace kavo
