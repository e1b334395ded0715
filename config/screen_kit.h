// What the configuration screens share: their colours and layout, the working values kept
// between visits, the screen header, the closing key prompt and writing a text at a place.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "config/form.h"
#include "terminal/colours.h"

namespace kavo {

struct Devices;
class Console;

// The screens' colours (DosColour): texts, frames and labels yellow on black (white outside a
// colour text mode), input fields, choice hints and the highlighted menu item on cyan, key
// prompts blinking yellow.

// Where the screens put their hints (inside the lower box) and the labels of their fields.
namespace ConfigLayout {
inline constexpr int HintColumn = 15;
inline constexpr int FirstHintRow = 21;
inline constexpr int SecondHintRow = 22;
inline constexpr int LabelColumn = 5;
}  // namespace ConfigLayout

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

// Yellow on black in a colour text mode, white on black otherwise.
void setStandardColours(Console& con);
// The header frame, optional lower box, title and subtitle (subtitle in UTF-8).
void drawScreenHeader(Console& con, const std::string& subtitle, bool withLowerBox);
// Blinking yellow prompt (UTF-8) at (29, 24), one key code, screen cleared, foreground yellow.
void waitKeyPrompt(Console& con, const std::string& text);
// Writes a UTF-8 text at (column, row) in the current colours.
void writeUtf8At(Console& con, int column, int row, std::string_view utf8);

}  // namespace kavo
