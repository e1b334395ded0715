#include "config/form.h"

#include <algorithm>

#include "config/internal.h"
#include "devices/devices.h"
#include "terminal/key_codes.h"
#include "text/text_helpers.h"

namespace kavo {

using detail::formAddNumberField;
using detail::formAddTextField;
using detail::formReset;
using detail::formRun;

namespace {

constexpr int RefusalPauseMs = 40;

// The six characters of a frame, as CP437 bytes.
struct FrameChars {
  std::uint8_t topLeft, horizontal, topRight, vertical, bottomLeft, bottomRight;
};

constexpr FrameChars FrameStyles[] = {
    {0x20, 0x20, 0x20, 0x20, 0x20, 0x20},  // 0: blanks, erases a frame
    {0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xD9},  // 1: ┌ ─ ┐ │ └ ┘
    {0xD6, 0xC4, 0xB7, 0xBA, 0xD3, 0xBD},  // 2: ╓ ─ ╖ ║ ╙ ╜
    {0xD5, 0xCD, 0xB8, 0xB3, 0xD4, 0xBE},  // 3: ╒ ═ ╕ │ ╘ ╛
    {0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xBC},  // 4: ╔ ═ ╗ ║ ╚ ╝
};

// Extended keys that take a code of the key table (scan code → WordStar code).
struct ExtendedKey {
  std::uint8_t scanCode;
  std::uint8_t code;
};

// clang-format off
constexpr ExtendedKey ExtendedKeys[] = {
    {ScanCode::Right,     WordStarCode::Right},
    {ScanCode::Left,      WordStarCode::Left},
    {ScanCode::Up,        WordStarCode::Up},
    {ScanCode::Down,      WordStarCode::Down},
    {ScanCode::PgUp,      WordStarCode::PgUp},
    {ScanCode::PgDn,      WordStarCode::PgDn},
    {ScanCode::CtrlEnd,   WordStarCode::CtrlEnd},
    {ScanCode::CtrlPgUp,  WordStarCode::CtrlPgUp},
    {ScanCode::CtrlPgDn,  WordStarCode::CtrlPgDn},
    {ScanCode::CtrlRight, WordStarCode::CtrlRight},
    {ScanCode::CtrlLeft,  WordStarCode::CtrlLeft},
    {ScanCode::CtrlHome,  WordStarCode::CtrlHome},
    {ScanCode::Ins,       WordStarCode::Ins},
};
// clang-format on
// Home, End and Del act in the field and take no code of the table.

constexpr std::size_t MaxNumberWidth = 3;

bool endsField(int code) {
  switch (code) {
    case WordStarCode::PgDn:
    case WordStarCode::Up:
    case KeyCode::Enter:
    case WordStarCode::PgUp:
    case WordStarCode::CtrlEnd:
    case WordStarCode::Down:
    case KeyCode::Esc:
    case WordStarCode::CtrlPgDn:
    case WordStarCode::CtrlPgUp: return true;
    default: return false;
  }
}

bool endsForm(int code) {
  return code == WordStarCode::CtrlEnd || code == KeyCode::Esc || code == WordStarCode::CtrlPgDn ||
         code == WordStarCode::CtrlPgUp;
}

bool movesBack(int code) {
  return code == WordStarCode::Up || code == WordStarCode::PgUp || code == WordStarCode::Left;
}
bool movesOn(int code) {
  return code == WordStarCode::PgDn || code == KeyCode::Enter || code == WordStarCode::Down;
}

// One field being edited: its text, where it stands and the cursor within it.
struct FieldEdit {
  Devices& dev;
  FormState& form;
  bool number;
  std::string text;
  std::string entryText;  // for Ctrl+U
  int x0;
  int y0;
  int p = 1;               // cursor position in the field, 1-based; 0 leaves a number field
  bool clearMark = false;  // number field: the first accepted character blanks the field

  int width() const { return static_cast<int>(text.size()); }
  int lastPosition() const { return std::max(width(), 1); }

  void drawFrom(int position) {
    gotoXY(dev.console, x0 + position - 1, y0);
    writeText(dev.console, std::string_view(text).substr(static_cast<std::size_t>(position - 1)));
  }

  void moveRight() {
    if (number) clearMark = false;
    if (p < width()) ++p;
    else refusalPause(dev);
  }

  void moveLeft() {
    if (p > 1) --p;
    else if (number) p = 0;
    else refusalPause(dev);
  }

  // Deletes the character under the cursor and closes the gap with a blank at the end.
  void deleteUnderCursor() {
    if (p > width()) return;
    text.erase(static_cast<std::size_t>(p - 1), 1);
    text.push_back(' ');
    drawFrom(1);
  }

  bool accepts(int ch) const {
    if (width() == 0) return false;
    if (!number) return true;
    return (ch >= '0' && ch <= '9') || ch == '+' || ch == '-';
  }

  void typeChar(int ch) {
    if (!accepts(ch)) {
      refusalPause(dev);
      return;
    }
    if (clearMark) {
      text.assign(text.size(), ' ');
      drawFrom(1);
      clearMark = false;
    }
    const auto at = static_cast<std::size_t>(p - 1);
    if (form.insertMode) {
      text.pop_back();
      text.insert(at, 1, static_cast<char>(ch));
      drawFrom(p);
    } else {
      text[at] = static_cast<char>(ch);
      gotoXY(dev.console, x0 + p - 1, y0);
      writeChar(dev.console, static_cast<std::uint8_t>(ch));
    }
    moveRight();
  }

  // The actions of the codes that an extended key is translated into.
  void tableCode(int code) {
    switch (code) {
      case WordStarCode::Right: moveRight(); break;
      case WordStarCode::Left: moveLeft(); break;
      case WordStarCode::Ins: form.insertMode = !form.insertMode; break;
      default: break;  // the ending codes act by ending; Ctrl+Right, Ctrl+Left, Ctrl+Home nothing
    }
  }

  // Acts on one key and gives its code.
  int act(const Key& key) {
    if (key.extended) {
      switch (key.code) {
        case ScanCode::Home: p = 1; return key.code;
        case ScanCode::End: p = lastPosition(); return key.code;
        case ScanCode::Del: deleteUnderCursor(); return key.code;
        default: break;
      }
      for (const ExtendedKey& e : ExtendedKeys) {
        if (e.scanCode == key.code) {
          tableCode(e.code);
          return e.code;
        }
      }
      return key.code;  // no action, but an ending scan code still ends the field
    }
    if (key.code >= 32 && key.code <= 254) {
      typeChar(key.code);
    } else if (key.code == KeyCode::Untranslatable) {
      refusalPause(dev);  // a typed character that no field can hold
    } else if (key.code == KeyCode::Backspace) {
      if (p > 1) --p;
      deleteUnderCursor();
    } else if (key.code == KeyCode::CtrlU) {
      text = entryText;
      drawFrom(1);
      p = 1;
    }
    // Typed control codes act only by ending the field when they are ending codes.
    return key.code;
  }

  // Runs the editor until the field ends; leaves lastFormKey set.
  void run() {
    drawFrom(1);
    for (;;) {
      gotoXY(dev.console, x0 + p - 1, y0);
      const int code = act(readKey(dev.console));
      form.lastFormKey = static_cast<std::uint8_t>(code);
      if (endsField(code) || p == 0) return;
    }
  }
};

std::size_t numberWidth(const std::string& mask) {
  return std::clamp<std::size_t>(mask.size(), 1, MaxNumberWidth);
}

// The value right-aligned in the width; a value too long for it keeps its last characters.
std::string numberText(std::int16_t value, std::size_t width) {
  std::string t = integerToText(value, static_cast<std::uint8_t>(width));
  return t.substr(t.size() - width);
}

// Leading blanks dropped, cut before the first non-digit, read as decimal (empty: 0).
std::int16_t numberValue(const std::string& text) {
  const std::string t = trimLeft(text);
  int value = 0;
  for (char c : t) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
  }
  return static_cast<std::int16_t>(value);
}

void addField(FormState& form, const FormField& field) {
  if (form.fields.size() < FormCapacity) form.fields.push_back(field);
  else form.fields.back() = field;
}

void editField(Devices& dev, FormState& form, const FormField& field) {
  const int x0 = whereX(dev.console);
  const int y0 = whereY(dev.console);
  if (field.kind == FieldKind::Text) {
    FieldEdit e{dev, form, false, *field.textTarget, *field.textTarget, x0, y0};
    e.run();
    *field.textTarget = e.text;
    return;
  }
  const std::size_t width = numberWidth(field.mask);
  const std::string shown = numberText(*field.numberTarget, width);
  FieldEdit e{dev, form, true, shown, shown, x0, y0};
  e.clearMark = true;
  e.run();
  *field.numberTarget = numberValue(e.text);
  gotoXY(dev.console, x0, y0);
  writeText(dev.console, numberText(*field.numberTarget, width));
}

}  // namespace

void refusalPause(Devices& dev) {
  delayMs(dev.console, RefusalPauseMs);
  dev.sound.speakerOff();
}

void drawFrame(Console& con, int x1, int y1, int x2, int y2, int style) {
  const FrameChars& f = style >= 0 && style < static_cast<int>(std::size(FrameStyles))
                            ? FrameStyles[style]
                            : FrameStyles[1];
  const int horizontals = std::max(x2 - x1 - 1, 0);
  auto edge = [&](int row, std::uint8_t left, std::uint8_t right) {
    gotoXY(con, x1, row);
    writeChar(con, left);
    for (int i = 0; i < horizontals; ++i) writeChar(con, f.horizontal);
    writeChar(con, right);
  };
  edge(y1, f.topLeft, f.topRight);
  for (int row = y1 + 1; row <= y2 - 1; ++row) {
    gotoXY(con, x1, row);
    writeChar(con, f.vertical);
    gotoXY(con, x2, row);
    writeChar(con, f.vertical);
  }
  edge(y2, f.bottomLeft, f.bottomRight);
}

void detail::formReset(FormState& form) { form.fields.clear(); }

void detail::formAddTextField(Console& con, FormState& form, std::string& target) {
  FormField field;
  field.kind = FieldKind::Text;
  field.textTarget = &target;
  field.column = whereX(con);
  field.row = whereY(con);
  addField(form, field);
  writeText(con, target);
}

void detail::formAddNumberField(Console& con, FormState& form, std::int16_t& target,
                                const std::string& templ) {
  FormField field;
  field.kind = FieldKind::Number;
  field.numberTarget = &target;
  field.mask = "9";
  for (std::size_t i = 1; i < MaxNumberWidth && i < templ.size() && templ[i] == '9'; ++i)
    field.mask += '9';
  field.column = whereX(con);
  field.row = whereY(con);
  addField(form, field);
  writeText(con, numberText(target, field.mask.size()));
}

void detail::formRun(Devices& dev, FormState& form) {
  form.lastFormKey = 0;
  std::size_t current = 1;
  while (current >= 1 && current <= form.fields.size()) {
    const FormField& field = form.fields[current - 1];
    gotoXY(dev.console, field.column, field.row);
    editField(dev, form, field);
    const int code = form.lastFormKey;
    if (endsForm(code)) break;
    if (movesBack(code)) --current;
    else if (movesOn(code)) ++current;
  }
  formReset(form);
}

std::string inputText(Devices& dev, FormState& form, const std::string& initial) {
  formReset(form);
  std::string value = cutTo(initial, ShortTextCapacity);
  formAddTextField(dev.console, form, value);
  formRun(dev, form);
  return value;
}

std::int16_t inputNumber(Devices& dev, FormState& form, std::int16_t value, int digits) {
  formReset(form);
  std::int16_t target = value;
  formAddNumberField(dev.console, form, target,
                     std::string(static_cast<std::size_t>(std::max(digits, 0)), '9'));
  formRun(dev, form);
  return target;
}

}  // namespace kavo
