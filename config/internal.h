// The steps of the configuration screens, apart from their interfaces so that tests and fuzzers
// can reach them: the menu toolkit, the form's fields, the title's figures and the help texts.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/form.h"

namespace kavo {
class Console;
struct Devices;
}  // namespace kavo

namespace kavo::detail {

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

// Builds the main menu, lets the user choose, returns the item number 1..6.
int showMainMenu(Console& con);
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

// Empties the form.
void formReset(FormState& form);
// Adds a text field at the cursor and writes the target's text there.
void formAddTextField(Console& con, FormState& form, std::string& target);
// Adds a number field at the cursor, width from the template's leading 9s, value right-aligned.
void formAddNumberField(Console& con, FormState& form, std::int16_t& target,
                        const std::string& templ);
// Edits the fields from field 1 until the form ends; stores each value as its field is left.
void formRun(Devices& dev, FormState& form);

// The diamond of size n (0 draws nothing) centred on (40, 8), every cell written with ch.
void drawDiamond(Console& con, int n, std::uint8_t ch);
// A double frame whose corners are notched inwards, from (x1, y1) to (x2, y2).
void drawNotchedFrame(Console& con, int x1, int y1, int x2, int y2);

// One page: where its first line starts, and its lines (UTF-8, separated by "\n"); every
// following line starts at column 1 of the next row.
struct HelpPage {
  int column;
  int row;
  std::string_view text;
};

// The pages in the order they are shown.
std::span<const HelpPage> helpPages();

}  // namespace kavo::detail
