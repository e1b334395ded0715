#include "devices/presenter.h"

#include <algorithm>
#include <vector>

#include "text/cp437.h"

namespace kavo {
namespace {

// The ANSI colour number of each DOS colour 0-7 (DOS counts blue, green, red; ANSI the reverse).
constexpr int AnsiOfDos[8] = {
    0,  // black
    4,  // blue
    2,  // green
    6,  // cyan
    1,  // red
    5,  // magenta
    3,  // brown
    7,  // light grey
};

int foregroundSgr(int dosColour) {  // 8-15 are the bright colours 90-97
  return (dosColour < 8 ? 30 : 90) + AnsiOfDos[dosColour & 7];
}
int backgroundSgr(int dosColour) { return 40 + AnsiOfDos[dosColour & 7]; }

// What the bytes sent so far have left on the terminal.
struct TerminalState {
  int column = 0;      // 1..80, 0 when unknown
  int row = 0;
  int attribute = -1;  // -1 when unknown
};

void moveTo(std::string& out, TerminalState& t, int column, int row) {
  if (t.column == column && t.row == row) return;
  out += "\x1b[" + std::to_string(row) + ';' + std::to_string(column) + 'H';
  t.column = column;
  t.row = row;
}

void setAttribute(std::string& out, TerminalState& t, std::uint8_t attribute) {
  if (t.attribute == attribute) return;
  const int foreground = attribute & 0x0F, background = (attribute >> 4) & 7;
  const bool blink = attribute & BlinkBit;
  std::string params;
  const auto add = [&params](int n) {
    if (!params.empty()) params += ';';
    params += std::to_string(n);
  };
  if (t.attribute < 0) {
    add(0);  // from a clean state: no bold, underline or inverse left over
    if (blink) add(5);
    add(foregroundSgr(foreground));
    add(backgroundSgr(background));
  } else {
    if (blink != bool(t.attribute & BlinkBit)) add(blink ? 5 : 25);
    if (foreground != (t.attribute & 0x0F)) add(foregroundSgr(foreground));
    if (background != ((t.attribute >> 4) & 7)) add(backgroundSgr(background));
  }
  out += "\x1b[" + params + 'm';
  t.attribute = attribute;
}

void putCell(std::string& out, TerminalState& t, int column, int row, const Cell& cell) {
  moveTo(out, t, column, row);
  setAttribute(out, t, cell.attribute);
  out += cp437ToUtf8(std::string(1, static_cast<char>(cell.ch)));
  // Past column 80 the terminal holds a pending wrap; no cell is there, so the next one is placed.
  t.column = column + 1;
}

bool sameCursor(const TextScreen& a, const TextScreen& b) {
  return a.cursorColumn == b.cursorColumn && a.cursorRow == b.cursorRow &&
         a.cursorShape.visible() == b.cursorShape.visible();
}

}  // namespace

std::string presentFrame(const TextScreen* before, const TextScreen& after) {
  if (before && before->cells == after.cells && sameCursor(*before, after)) return {};
  std::string out;
  TerminalState t;  // the cursor may have been moved by others since the last frame
  for (int row = 1; row <= ScreenRows; ++row) {
    for (int column = 1; column <= ScreenColumns; ++column) {
      const Cell& cell = after.at(column, row);
      if (!before || before->at(column, row) != cell) putCell(out, t, column, row, cell);
    }
  }
  if (t.attribute >= 0) out += "\x1b[0m";
  moveTo(out, t, std::clamp(after.cursorColumn, 1, ScreenColumns),
         std::clamp(after.cursorRow, 1, ScreenRows));
  const bool visible = after.cursorShape.visible();
  if (!before || before->cursorShape.visible() != visible)
    out += visible ? "\x1b[?25h" : "\x1b[?25l";
  return out;
}

std::string plainScreenText(const TextScreen& screen) {
  std::string out;
  std::size_t textEnd = 0;  // the output up to the last row that holds text
  char bytes[ScreenColumns];
  for (const auto& cells : screen.cells) {
    int length = ScreenColumns;
    // byte 0 shows as a blank too
    while (length > 0 && (cells[length - 1].ch == ' ' || cells[length - 1].ch == 0)) --length;
    for (int i = 0; i < length; ++i) bytes[i] = static_cast<char>(cells[i].ch);
    out += cp437ToUtf8(std::string_view(bytes, static_cast<std::size_t>(length)));
    out += '\n';
    if (length > 0) textEnd = out.size();
  }
  out.resize(textEnd);
  return out;
}

}  // namespace kavo
