// The configuration mode: title screen, main menu and what the screens share (colours, the
// screen header, the closing key prompt, the working values kept between visits).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/form.h"

namespace kavo {

struct Devices;
class Console;

// Colour numbers of the configuration screens.
namespace ConfigColour {
inline constexpr int Black = 0;
inline constexpr int Cyan = 3;            // input fields, choice hints, highlighted menu item
inline constexpr int Yellow = 14;         // texts, frames, labels
inline constexpr int White = 15;          // standard colour outside a colour text mode
inline constexpr int BlinkingYellow = 142;  // key prompts
}  // namespace ConfigColour

// Where the screens put their hints (inside the lower box) and the labels of their fields.
namespace ConfigLayout {
inline constexpr int HintColumn = 15;
inline constexpr int FirstHintRow = 21;
inline constexpr int SecondHintRow = 22;
inline constexpr int LabelColumn = 5;
}  // namespace ConfigLayout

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

struct ConfigState {
  std::int16_t longitudeDegrees = 0;
  std::int16_t longitudeMinutes = 0;
  std::int16_t latitudeDegrees = 0;
  std::int16_t latitudeMinutes = 0;
  std::int16_t agendaDay = 0;
  std::int16_t agendaMonth = 0;
  std::int16_t agendaYear = 0;
  FormState form;  // the toolkit's form, insert mode and last key for the whole run
};

// The whole configuration mode; returns when QUITTER is chosen.
void runConfiguration(Devices& dev);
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
// Yellow on black in a colour text mode, white on black otherwise.
void setStandardColours(Devices& dev);
// The header frame, optional lower box, title and subtitle (subtitle in UTF-8).
void drawScreenHeader(Devices& dev, const std::string& subtitle, bool withLowerBox);
// Blinking yellow prompt (UTF-8) at (29, 24), one key code, screen cleared, foreground yellow.
void waitKeyPrompt(Devices& dev, const std::string& text);
// Writes a UTF-8 text at (column, row) in the current colours.
void writeAt(Console& con, int column, int row, std::string_view utf8);

}  // namespace kavo
