// The form toolkit of the configuration screens: frames, a form of text and number fields with
// its field editor, and the one-field inputs. It writes at the cursor in the current colours
// and never changes colours itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kavo {

struct Devices;
class Console;

enum class FieldKind { Text, Number };

struct FormField {
  FieldKind kind = FieldKind::Text;
  std::string* textTarget = nullptr;     // text field
  std::int16_t* numberTarget = nullptr;  // number field
  std::string mask;                      // number field: "9".."999"
  int column = 1;
  int row = 1;
};

inline constexpr std::size_t FormCapacity = 50;

// The toolkit's state for the whole run: the form, insert mode and the last ending key.
struct FormState {
  std::vector<FormField> fields;
  bool insertMode = false;
  std::uint8_t lastFormKey = 0;
};

// The field editor's refusal of a key: a silent pause of 40 ms, the speaker left silent.
void refusalPause(Devices& dev);
// Draws a frame outline in style 0..4 (others like 1); the inside is not touched.
void drawFrame(Console& con, int x1, int y1, int x2, int y2, int style);
// One text field as wide as initial; returns the edited text of the same length.
std::string inputText(Devices& dev, FormState& form, const std::string& initial);
// One number field of digits (clipped to 1..3) digits; returns the number.
std::int16_t inputNumber(Devices& dev, FormState& form, std::int16_t value, int digits);

}  // namespace kavo
