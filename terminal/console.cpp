/*
 * Draws by editing the TextScreen held in the Console; nothing here calls present(), so showing
 * the result is left to the backend. Text passes through writeChar, which stamps the current
 * attribute on each cell, so colours must be set before writing.
 */
#include "terminal/console.h"

#include "terminal/key_codes.h"

namespace kavo {
namespace {

// After row 25, column 80 the row stays put, so further text overwrites the last row from column
// 1.
void advanceCursor(TextScreen& s) {
  if (s.cursorColumn < ScreenColumns) {
    ++s.cursorColumn;
  } else {
    s.cursorColumn = 1;
    if (s.cursorRow < ScreenRows) ++s.cursorRow;
  }
}

}  // namespace

void clearScreen(Console& con) {
  auto& s = con.screen;
  for (auto& row : s.cells) row.fill(Cell{' ', s.attribute});
  s.cursorColumn = 1;
  s.cursorRow = 1;
  ++s.clears;
  s.clearAttribute = s.attribute;
}

void gotoXY(Console& con, int column, int row) {
  if (column < 1 || column > ScreenColumns || row < 1 || row > ScreenRows) return;
  con.screen.cursorColumn = column;
  con.screen.cursorRow = row;
}

int whereX(const Console& con) { return con.screen.cursorColumn; }
int whereY(const Console& con) { return con.screen.cursorRow; }

void setTextColour(Console& con, int n) {
  auto& a = con.screen.attribute;
  const std::uint8_t blink = n >= 16 ? BlinkBit : 0;
  // Mask 0x70 keeps the background: n = 20 on 0x1E gives 0x10 | 0x80 | 0x04 = 0x94.
  a = static_cast<std::uint8_t>((a & 0x70) | blink | (n & 0x0F));
}

void setTextBackground(Console& con, int n) {
  auto& a = con.screen.attribute;
  // The second modulo keeps a negative n in range: -1 gives -1, then 7.
  a = static_cast<std::uint8_t>((a & 0x8F) | ((((n % 8) + 8) % 8) << 4));
}

void writeChar(Console& con, std::uint8_t ch) {
  auto& s = con.screen;
  s.at(s.cursorColumn, s.cursorRow) = Cell{ch, s.attribute};
  advanceCursor(s);
}

void writeText(Console& con, std::string_view cp437Text) {
  for (char c : cp437Text) writeChar(con, static_cast<std::uint8_t>(c));
}

void writeAt(Console& con, int column, int row, std::string_view cp437Text) {
  // An off-screen position is ignored, so the text then starts at the old cursor.
  gotoXY(con, column, row);
  writeText(con, cp437Text);
}

void writeLine(Console& con) {
  auto& s = con.screen;
  s.cursorColumn = 1;
  if (s.cursorRow < ScreenRows) ++s.cursorRow;
}

bool isColourMode(const Console& con) { return con.screen.colourMode; }
bool keyWaiting(Console& con) { return con.keyWaiting(); }

int readDeviceKey(Console& con) {
  const int code = con.nextKeyCode();
  return code == KeyCode::ExtendedPrefix ? KeyCode::Esc : code;
}

Key readKey(Console& con) {
  const int code = readDeviceKey(con);
  // Taken straight from the backend, because readDeviceKey would turn a second code of 0 into 27.
  if (code == KeyCode::Esc && keyWaiting(con)) return {con.nextKeyCode(), true};
  return {code, false};
}

void delayMs(Console& con, int n) { con.delayMs(n); }

std::string rowText(const TextScreen& screen, int row) {
  std::string text(ScreenColumns, ' ');
  for (int i = 0; i < ScreenColumns; ++i) text[i] = static_cast<char>(screen.cells[row - 1][i].ch);
  return text;
}

}  // namespace kavo
