// The steps of the configuration screens, apart from their interfaces so that tests and fuzzers
// can reach them: the main menu, the form's fields, the title's figures and the help texts.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/form.h"
#include "config/menu.h"

namespace kavo {
class Console;
struct Devices;
}  // namespace kavo

namespace kavo::detail {

// Builds the main menu, lets the user choose, returns the item number 1..6.
int showMainMenu(Console& con);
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
