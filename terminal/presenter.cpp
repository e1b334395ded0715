#include "terminal/presenter.h"

#include <algorithm>
#include <utility>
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

constexpr char ClearWindow[] = "\x1b[2J";
constexpr char EraseBelow[] = "\x1b[J";  // from the cursor to the window's end
constexpr char EraseLine[] = "\x1b[2K";
constexpr char EraseLineToCursor[] = "\x1b[1K";   // the cursor's cell included
constexpr char EraseLineFromCursor[] = "\x1b[K";  // the cursor's cell included
constexpr char ResetColours[] = "\x1b[0m";
constexpr char HideCursor[] = "\x1b[?25l";
constexpr char ShowCursor[] = "\x1b[?25h";
constexpr int MaxResentGap = 6;            // cells; a cursor move takes 6 to 8 bytes
constexpr char NoBreakSpace[] = "\u00A0";  // binds the words of the notice that stay together

int foregroundSgr(int dosColour) {  // 8-15 are the bright colours 90-97
  return (dosColour < 8 ? 30 : 90) + AnsiOfDos[dosColour & 7];
}
int backgroundSgr(int dosColour) { return 40 + AnsiOfDos[dosColour & 7]; }

// What the bytes sent so far have left on the terminal.
struct TerminalState {
  int column = 0;  // 1-based, 0 when unknown
  int row = 0;
  int attribute = -1;  // -1 when unknown
};

void moveTo(std::string& out, TerminalState& t, int column, int row) {
  if (t.column == column && t.row == row) return;
  out += "\x1b[" + std::to_string(row) + ';' + std::to_string(column) + 'H';
  t.column = column;
  t.row = row;
}

// Without colour codes, reverse video stands in for the cyan background of fields and highlights.
constexpr int ReversedBackground = 3;  // DOS cyan
bool reversedWithoutColour(int attribute) { return ((attribute >> 4) & 7) == ReversedBackground; }

void setAttribute(std::string& out, TerminalState& t, std::uint8_t attribute, bool colour) {
  if (t.attribute == attribute) return;
  const int foreground = attribute & 0x0F, background = (attribute >> 4) & 7;
  const bool blink = attribute & BlinkBit;
  const bool reverse = !colour && reversedWithoutColour(attribute);
  std::string params;
  const auto add = [&params](int n) {
    if (!params.empty()) params += ';';
    params += std::to_string(n);
  };
  if (t.attribute < 0) {
    add(0);  // from a clean state: no bold, underline or inverse left over
    if (blink) add(5);
    if (reverse) add(7);
    if (colour) add(foregroundSgr(foreground));
    if (colour) add(backgroundSgr(background));
  } else {
    if (blink != bool(t.attribute & BlinkBit)) add(blink ? 5 : 25);
    if (!colour && reverse != reversedWithoutColour(t.attribute)) add(reverse ? 7 : 27);
    if (colour && foreground != (t.attribute & 0x0F)) add(foregroundSgr(foreground));
    if (colour && background != ((t.attribute >> 4) & 7)) add(backgroundSgr(background));
  }
  if (!params.empty()) out += "\x1b[" + params + 'm';
  t.attribute = attribute;
}

void putCell(std::string& out, TerminalState& t, int column, int row, const Cell& cell,
             const TerminalLook& look) {
  moveTo(out, t, column, row);
  setAttribute(out, t, cell.attribute, look.colour);
  appendShown(out, cp437ToCodePoint(cell.ch), look.charset);
  // Past the window's last column the terminal holds a pending wrap; the next cell is placed.
  t.column = column + 1;
}

bool sameCursor(const TextScreen& a, const TextScreen& b) {
  return a.cursorColumn == b.cursorColumn && a.cursorRow == b.cursorRow &&
         a.cursorShape.visible() == b.cursorShape.visible();
}

bool isBlank(std::uint8_t ch) { return ch == ' ' || ch == 0 || ch == 0xFF; }

// A cell the program wrote something on: a glyph, or a background other than black.
bool isWritten(const Cell& cell) { return !isBlank(cell.ch) || ((cell.attribute >> 4) & 7) != 0; }

// The first and the last written column of a row within the first `columns`; {0, 0} for none.
std::pair<int, int> writtenColumns(const TextScreen& screen, int row, int columns) {
  int first = 0, last = 0;
  for (int column = 1; column <= columns; ++column) {
    if (!isWritten(screen.at(column, row))) continue;
    if (first == 0) first = column;
    last = column;
  }
  return {first, last};
}

// The number of characters of a UTF-8 text.
std::size_t characterCount(std::string_view utf8) {
  std::size_t n = 0;
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}

// The first `count` characters of a UTF-8 text.
std::string_view firstCharacters(std::string_view utf8, std::size_t count) {
  std::size_t i = 0;
  for (; i < utf8.size(); ++i) {
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) continue;
    if (count-- == 0) break;
  }
  return utf8.substr(0, i);
}

// The words of a text (split at blanks) laid out in lines of at most `width` characters; a word
// longer than a line is cut.
std::vector<std::string> wrapWords(std::string_view text, std::size_t width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t lineLength = 0;
  while (!text.empty()) {
    const std::size_t blank = text.find(' ');
    std::string_view word = text.substr(0, blank);
    text = blank == std::string_view::npos ? std::string_view{} : text.substr(blank + 1);
    while (!word.empty()) {
      const std::size_t length = characterCount(word);
      const std::size_t needed = length + (lineLength > 0 ? 1 : 0);
      if (lineLength + needed <= width) {
        if (lineLength > 0) line += ' ';
        line += word;
        lineLength += needed;
        break;
      }
      if (lineLength > 0) {
        lines.push_back(line);
        line.clear();
        lineLength = 0;
        continue;
      }
      const std::string_view piece = firstCharacters(word, width);
      lines.emplace_back(piece);
      word.remove_prefix(piece.size());
    }
  }
  if (lineLength > 0) lines.push_back(line);
  return lines;
}

}  // namespace

ScreenExtent contentExtent(const TextScreen& screen) {
  ScreenExtent e;
  for (int row = 1; row <= ScreenRows; ++row) {
    for (int column = 1; column <= ScreenColumns; ++column) {
      if (!isWritten(screen.at(column, row))) continue;
      e.columns = std::max(e.columns, column);
      e.rows = row;
    }
  }
  return e;
}

bool fitsWindow(ScreenExtent extent, const TerminalLook& look) {
  return extent.columns <= look.columns && extent.rows <= look.rows;
}

std::string presentFrame(const TextScreen* before, const TextScreen& after,
                         const TerminalLook& look) {
  const bool whole = !before || before->clears != after.clears;
  if (!whole && before->cells == after.cells && sameCursor(*before, after)) return {};
  std::string out;
  TerminalState t;  // the cursor may have been moved by others since the last frame
  const Cell cleared{' ', after.clearAttribute};
  if (whole) {
    setAttribute(out, t, after.clearAttribute, look.colour);
    out += ClearWindow;
  }
  const int rows = std::min(ScreenRows, look.rows), columns = std::min(ScreenColumns, look.columns);
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const Cell& cell = after.at(column, row);
      const Cell& shown = whole ? cleared : before->at(column, row);
      if (cell == shown) continue;
      // A short gap of cells in the attribute in force is cheaper sent again than jumped over.
      if (t.row == row && t.column < column && column - t.column <= MaxResentGap) {
        bool sameAttribute = true;
        for (int c = t.column; c < column; ++c)
          sameAttribute &= after.at(c, row).attribute == t.attribute;
        if (sameAttribute) {
          for (int c = t.column; c < column; ++c) putCell(out, t, c, row, after.at(c, row), look);
        }
      }
      putCell(out, t, column, row, cell, look);
    }
  }
  if (t.attribute >= 0) out += ResetColours;
  moveTo(out, t, std::clamp(after.cursorColumn, 1, std::max(columns, 1)),
         std::clamp(after.cursorRow, 1, std::max(rows, 1)));
  const bool visible = after.cursorShape.visible();
  if (!before || before->cursorShape.visible() != visible) out += visible ? ShowCursor : HideCursor;
  return out;
}

std::string presentNotice(std::string_view notice, const TerminalLook& look) {
  std::string out = ResetColours;
  out += ClearWindow;
  TerminalState t;
  const std::vector<std::string> lines =
      wrapWords(notice, static_cast<std::size_t>(std::max(look.columns, 1)));
  int row = 0;
  for (std::string line : lines) {
    if (++row > look.rows) break;
    for (std::size_t at; (at = line.find(NoBreakSpace)) != std::string::npos;)
      line.replace(at, std::size(NoBreakSpace) - 1, " ");
    moveTo(out, t, 1, row);
    out += showUtf8(line, look.charset);
  }
  out += HideCursor;
  return out;
}

std::string presentEmptyEnd(const TextScreen& screen, const TerminalLook& look) {
  std::string out = ResetColours;
  out += ClearWindow;
  TerminalState t;
  moveTo(out, t,
         std::clamp(screen.cursorColumn, 1, std::max(std::min(ScreenColumns, look.columns), 1)),
         std::clamp(screen.cursorRow, 1, std::max(std::min(ScreenRows, look.rows), 1)));
  out += screen.cursorShape.visible() ? ShowCursor : HideCursor;
  return out;
}

std::string endOfRunBytes(const TextScreen& screen, int keptRows, const TerminalLook& look) {
  if (keptRows <= 0) return std::string(ResetColours) + ClearWindow + "\x1b[1;1H";
  std::string out = ResetColours;
  TerminalState t;
  // Outside the report the cells the program wrote stay as they are; the others, cleared in the
  // screen's colours, take the terminal's own again (EL and ED erase in the colours reset above):
  // right of the screen in a wider window, and below the report.
  const int lastRow = std::max(look.rows, 1), columns = std::min(ScreenColumns, look.columns);
  const int rowsBelow = std::min(ScreenRows, lastRow);
  for (int row = 1; row <= std::min(keptRows, lastRow) && look.columns > ScreenColumns; ++row) {
    moveTo(out, t, ScreenColumns + 1, row);
    out += EraseLineFromCursor;
  }
  int lastWritten = keptRows;
  for (int row = keptRows + 1; row <= rowsBelow; ++row)
    if (writtenColumns(screen, row, columns).first > 0) lastWritten = row;
  for (int row = keptRows + 1; row <= lastWritten; ++row) {
    const auto [first, last] = writtenColumns(screen, row, columns);
    if (first == 0) {
      moveTo(out, t, 1, row);
      out += EraseLine;
      continue;
    }
    if (first > 1) {
      moveTo(out, t, first - 1, row);
      out += EraseLineToCursor;
    }
    if (last < look.columns) {
      moveTo(out, t, last + 1, row);
      out += EraseLineFromCursor;
    }
  }
  if (lastWritten < lastRow) {
    moveTo(out, t, 1, lastWritten + 1);
    out += EraseBelow;
  }
  return out + cursorBelow(keptRows, look).substr(sizeof ResetColours - 1);
}

std::string cursorBelow(int rows, const TerminalLook& look) {
  std::string out = ResetColours;
  TerminalState t;
  const int lastRow = std::max(look.rows, 1);
  moveTo(out, t, 1, std::clamp(rows + 1, 1, lastRow));
  if (rows == lastRow) out += '\n';  // from the window's last row: the screen goes one line up
  return out;
}

std::string plainScreenText(const TextScreen& screen, Charset charset) {
  std::string out;
  std::size_t textEnd = 0;  // the output up to the last row that holds text
  char bytes[ScreenColumns];
  for (const auto& cells : screen.cells) {
    int length = ScreenColumns;
    // byte 0 shows as a blank too
    while (length > 0 && (cells[length - 1].ch == ' ' || cells[length - 1].ch == 0)) --length;
    for (int i = 0; i < length; ++i) bytes[i] = static_cast<char>(cells[i].ch);
    out += showCp437(std::string_view(bytes, static_cast<std::size_t>(length)), charset);
    out += '\n';
    if (length > 0) textEnd = out.size();
  }
  out.resize(textEnd);
  return out;
}

}  // namespace kavo
