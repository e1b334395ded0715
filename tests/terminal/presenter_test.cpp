/*
 * Checks the bytes the presenter makes by playing them into a small terminal model and comparing
 * that model with the TextScreen they came from. Terminal::feed splits the bytes into glyphs, line
 * feeds and escape sequences, and records in faults the sequences and control bytes it does not
 * accept; differences then turns faults and mismatches into one text, empty when both agree. The
 * model keeps its state between feeds, so a frame made from an earlier screen must be fed after
 * the frame that showed that screen. Tests of exact output compare the strings directly.
 */
#include "terminal/presenter.h"

#include <gtest/gtest.h>

#include <map>

#include "text/cp437.h"

namespace kavo {
namespace {

// The SGR colour numbers a DOS colour must give: blue is ANSI 4, red ANSI 1, cyan 6, brown 3.
constexpr int ForegroundSgr[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
// Eight entries, not sixteen, because the top bit of an attribute is blink and leaves three bits
// for the background. 0x1E has background 1, so 44.
constexpr int BackgroundSgr[8] = {40, 44, 42, 46, 41, 45, 43, 47};

// A small terminal of any window size that understands what a presenter may send, and records
// the rest as faults: a glyph that would wrap or scroll, a cursor placed outside the window, an
// unknown sequence, a raw control byte.
struct Terminal {
  struct Glyph {
    char32_t codePoint = 0;  // 0: never written
    // 0 is no SGR colour, so a cell that was never reached cannot match an expected colour.
    int foreground = 0, background = 0;
    bool blink = false;
    bool reverse = false;
  };
  int columns, rows;
  // Rows first, then columns, both counted from 0; at() takes the places counted from 1 that the
  // screen and the sequences use.
  std::vector<std::vector<Glyph>> cells;
  // The column may stand at columns + 1 after a glyph in the last column, and both may lie outside
  // the window after a bad cursor move.
  int column = 1, row = 1;
  // 39 and 49 are the terminal's default colours. sgr() comes back to them only through a reset.
  int foreground = 39, background = 49;
  bool blink = false;
  bool reverse = false;
  bool cursorVisible = true;
  // The counters run on over successive feeds. A test that wants the count of one frame sets
  // glyphsWritten to 0 before feeding it.
  int glyphsWritten = 0;
  int cursorMoves = 0;
  int clears = 0;
  std::vector<std::string> faults;

  explicit Terminal(int windowColumns = ScreenColumns, int windowRows = ScreenRows)
      : columns(windowColumns),
        rows(windowRows),
        cells(static_cast<std::size_t>(windowRows),
              std::vector<Glyph>(static_cast<std::size_t>(windowColumns))) {}

  // No range check here: erase() clips its columns and glyph() tests the cursor before they call
  // it.
  Glyph& at(int c, int r) { return cells[std::size_t(r - 1)][std::size_t(c - 1)]; }
  const Glyph& at(int c, int r) const { return cells[std::size_t(r - 1)][std::size_t(c - 1)]; }

  // Text written earlier by other programs, everywhere in the window.
  void fillWithEarlierText() {
    // A visible glyph rather than a blank, so that a cell missed by the presenter's clear shows up
    // in the comparison. The cursor and the colours in force stay as they are.
    for (auto& line : cells)
      for (Glyph& g : line) g = {U'#', 39, 49, false};
  }

  void feed(std::string_view bytes) {
    // The loop head has no step: each branch moves i itself, since a sequence or a UTF-8 glyph
    // takes several bytes.
    for (std::size_t i = 0; i < bytes.size();) {
      const unsigned char c = static_cast<unsigned char>(bytes[i]);
      if (c == 0x1b) {
        i = sequence(bytes, i);
      } else if (c == '\n') {
        // The line feed has to be picked out before the test for control bytes, since 0x0A is
        // below 0x20 and would count as a fault.
        lineFeed();
        ++i;
      } else if (c < 0x20 || c == 0x7F) {
        faults.push_back("raw control byte " + std::to_string(c));
        ++i;
      } else {
        glyph(bytes, i);
      }
    }
  }

  // Takes the sequence whose ESC is at i, applies it, and returns the index of the first byte
  // after it. For ESC [ 5 ; 10 H the parameters are "5;10" and the final byte is H, so the cursor
  // goes to row 5, column 10.
  std::size_t sequence(std::string_view bytes, std::size_t i) {
    if (i + 1 >= bytes.size() || bytes[i + 1] != '[') {
      faults.push_back("not a CSI sequence");
      // Only the ESC is skipped; what follows it is read as ordinary text.
      return i + 1;
    }
    // Parameters run up to the first byte from 0x40 to 0x7E, which names the command.
    std::size_t end = i + 2;
    while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
    if (end == bytes.size()) {
      faults.push_back("unterminated sequence");
      return end;
    }
    const std::string params(bytes.substr(i + 2, end - i - 2));
    const char final = bytes[end];
    std::vector<int> numbers;
    // Private parameters such as "?25" stay text and are compared whole below, because std::stoi
    // throws on the question mark.
    if (params.empty() || params[0] != '?') {
      std::size_t at = 0;
      // With <= an empty parameter text still gives one number, 0, so ESC [ m is a reset. "0;5"
      // gives 0 and then 5.
      while (at <= params.size()) {
        const std::size_t semicolon = std::min(params.find(';', at), params.size());
        // An omitted number counts as 0; std::stoi would throw on the empty text.
        numbers.push_back(semicolon == at ? 0 : std::stoi(params.substr(at, semicolon - at)));
        at = semicolon + 1;
      }
    }
    // Both numbers are required, the row first. The short form ESC [ H yields a single 0 and ends
    // up as an unexpected sequence.
    if (final == 'H' && numbers.size() == 2) {
      row = numbers[0];
      column = numbers[1];
      ++cursorMoves;
      if (row < 1 || row > rows || column < 1 || column > columns)
        faults.push_back("cursor outside the window at " + std::to_string(column) + "," +
                         std::to_string(row));
    } else if (final == 'm') {
      // Applied from left to right, so a leading 0 clears the old state before the numbers after
      // it set the new one.
      for (int n : numbers) sgr(n);
    } else if (final == 'J' && params == "2") {
      // The clear fills the window with the colours in force and does not move the cursor, so the
      // presenter has to choose the colours before it and place the cursor after it.
      for (auto& line : cells)
        for (Glyph& g : line) g = {U' ', foreground, background, blink, reverse};
      ++clears;
    } else if (final == 'J' && params.empty()) {  // from the cursor to the window's end
      erase(row, column, columns);
      for (int below = row + 1; below <= rows; ++below) erase(below, 1, columns);
    } else if (final == 'K' && (params.empty() || params == "1" || params == "2")) {
      // No parameter clears from the cursor to the end of the row, 1 from the start of the row to
      // the cursor, 2 the whole row.
      erase(row, params.empty() ? column : 1, params == "1" ? column : columns);
    } else if (params == "?25" && (final == 'h' || final == 'l')) {
      cursorVisible = final == 'h';
    } else {
      faults.push_back("unexpected sequence " + params + final);
    }
    return end + 1;
  }

  // Columns from to last of row r blank in the colours in force (ED and EL do not blink).
  void erase(int r, int from, int last) {
    if (r < 1 || r > rows) return faults.push_back("erase outside the window");
    // Clipping matters after a glyph in the last column: the cursor is then at columns + 1, so
    // clearing to the end of the row touches nothing.
    for (int c = std::max(from, 1); c <= std::min(last, columns); ++c)
      at(c, r) = {U' ', foreground, background, false, reverse};
  }

  // A line feed as the terminal's output processing sends it (CR LF): the next row's first
  // column, the window one line up from its last row.
  void lineFeed() {
    column = 1;
    if (row < rows) {
      ++row;
      return;
    }
    // Dropping the top row and adding one at the bottom keeps the number of rows, and the cursor
    // stays on the last one.
    cells.erase(cells.begin());
    // The new row takes the background in force, so a reset must come before a line feed that is
    // to bring up a row in the default colours.
    cells.emplace_back(static_cast<std::size_t>(columns), Glyph{U' ', foreground, background});
  }

  void sgr(int n) {
    if (n == 0) {
      foreground = 39;
      background = 49;
      blink = false;
      reverse = false;
    } else if (n == 5 || n == 25) {
      // One branch serves both directions: 5 switches blink on and 25 switches it off.
      blink = n == 5;
    } else if (n == 7 || n == 27) {
      reverse = n == 7;
    } else if ((n >= 30 && n <= 37) || (n >= 90 && n <= 97)) {
      // The SGR number itself is stored, so bright colours stay apart: 93 is yellow where 33 is
      // brown.
      foreground = n;
    } else if (n >= 40 && n <= 47) {
      background = n;
    } else {
      // Bold, bright backgrounds from 100 up, and even 39 and 49 end here, so a presenter that
      // sends them fails its test.
      faults.push_back("unexpected SGR " + std::to_string(n));
    }
  }

  // Decodes one UTF-8 character at i, moves i past it and puts it at the cursor in the colours in
  // force.
  void glyph(std::string_view bytes, std::size_t& i) {
    const unsigned char lead = static_cast<unsigned char>(bytes[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The mask keeps the payload bits of the lead byte. For E2 94 80 the length is 3 and the mask
    // 0x0F, giving 2, then 0x94, then 0x2500, the horizontal line.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length && i + k < bytes.size(); ++k)
      c = (c << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
    // Moved before the range test, so that feed() also gets on after a faulty glyph.
    i += length;
    if (column < 1 || column > columns || row < 1 || row > rows) {
      faults.push_back("glyph that wraps or scrolls at " + std::to_string(column) + "," +
                       std::to_string(row));
      return;
    }
    at(column, row) = {c, foreground, background, blink, reverse};
    ++glyphsWritten;
    ++column;  // past the last column the next glyph is a fault unless the cursor is placed again
  }
};

// Where the terminal differs from the screen in the cells both have (glyphs, colours, cursor),
// and where it holds anything but a blank outside them; "" when it shows the screen exactly.
std::string differences(const Terminal& t, const TextScreen& s) {
  std::string out;
  // Faults come first, so the result is not empty even when the cells happen to match.
  for (const std::string& fault : t.faults) out += fault + "\n";
  for (int row = 1; row <= t.rows; ++row) {
    for (int column = 1; column <= t.columns; ++column) {
      const Terminal::Glyph& g = t.at(column, row);
      if (row > ScreenRows || column > ScreenColumns) {
        // Beside and below the screen the colours are not compared. A cell that was never written
        // holds 0 and is reported too, so a full frame has to clear the entire window.
        if (g.codePoint != U' ') {
          out += "earlier text at " + std::to_string(column) + "," + std::to_string(row) + "\n";
        }
        continue;
      }
      const Cell& cell = s.at(column, row);
      // The attribute splits into bits 0 to 3 for the foreground, 4 to 6 for the background and 7
      // for blink: 0x8C expects 91, 40 and blink. Reverse video counts as a difference, since
      // these comparisons are for output in colour.
      const bool same = g.codePoint == cp437ToCodePoint(cell.ch) &&
                        g.foreground == ForegroundSgr[cell.attribute & 0x0F] &&
                        g.background == BackgroundSgr[(cell.attribute >> 4) & 7] &&
                        g.blink == ((cell.attribute & BlinkBit) != 0) && !g.reverse;
      if (!same) out += "cell " + std::to_string(column) + "," + std::to_string(row) + "\n";
    }
  }
  // A cursor outside a smaller window is expected at its edge: 80,25 in a window of 40x10 becomes
  // 40,10.
  const int cursorColumn = std::min(s.cursorColumn, t.columns),
            cursorRow = std::min(s.cursorRow, t.rows);
  if (t.column != cursorColumn || t.row != cursorRow) out += "cursor place\n";
  if (t.cursorVisible != s.cursorShape.visible()) out += "cursor visibility\n";
  // Cut short so that a wholly wrong screen, with its 2000 cells, still gives a readable message.
  return out.substr(0, 400);
}

// One byte per column straight into the cells, with no wrapping, so the text must fit on the row.
// The screen's cursor and its count of clears stay untouched.
void put(TextScreen& s, int column, int row, std::string_view cp437Text, std::uint8_t attribute) {
  for (char c : cp437Text) s.at(column++, row) = Cell{static_cast<std::uint8_t>(c), attribute};
}

TextScreen sampleScreen() {
  TextScreen s;
  put(s, 1, 1, cp437("Février ─ ∙"), 0x0E);
  put(s, 40, 12, "clignote", BlinkBit | 0x0C);
  put(s, 2, 2, "\x01\x02\x03", 0x1F);
  // The last cell is where a terminal could wrap or scroll.
  put(s, 80, 25, cp437("é"), 0x70);
  // Byte 0 must come out as a blank.
  s.at(5, 5) = Cell{0, 0x07};
  s.cursorColumn = 7;
  s.cursorRow = 9;
  return s;
}

TerminalLook window(int columns, int rows) {
  TerminalLook look;
  look.columns = columns;
  look.rows = rows;
  return look;
}

TEST(Presenter, aFullFrameClearsTheWholeWindowThenDrawsTheScreen) {
  for (const auto& [columns, rows] : {std::pair{80, 25}, {120, 40}, {81, 26}}) {
    SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(rows));
    const TextScreen s = sampleScreen();
    Terminal t(columns, rows);
    t.fillWithEarlierText();
    // With no earlier screen the whole frame is sent.
    t.feed(presentFrame(nullptr, s, window(columns, rows)));
    EXPECT_EQ(differences(t, s), "");
    EXPECT_EQ(t.clears, 1);
    // The sample writes 23 cells, blanks between words included, where sending the full screen
    // would take 2000.
    EXPECT_LT(t.glyphsWritten, 80) << "the blanks of the clear are not sent again";
    // Modes 1049 and 47 switch to the alternate screen of xterm and its like.
    for (const char* forbidden : {"\x1b[?1049", "\x1b[?47"})
      EXPECT_EQ(presentFrame(nullptr, s).find(forbidden), std::string::npos)
          << "normal screen only";
  }
}

TEST(Presenter, aClearedScreenClearsTheWholeWindowAgain) {
  TextScreen before = sampleScreen();
  Terminal t(120, 40);
  t.feed(presentFrame(nullptr, before, window(120, 40)));
  t.at(100, 30) = {U'x', 39, 49, false};  // someone wrote beside the screen meanwhile
  TextScreen after = before;
  // The change in this count is what asks for a new clear; changed cells alone are sent as cells,
  // as the second half of the test shows.
  after.clears += 1;
  after.clearAttribute = 0x1E;
  for (auto& row : after.cells) row.fill(Cell{' ', 0x1E});
  put(after, 3, 3, "bleu", 0x1E);
  t.feed(presentFrame(&before, after, window(120, 40)));
  EXPECT_EQ(t.clears, 2);
  EXPECT_EQ(t.at(100, 30).codePoint, U' ');
  // 0x1E has background 1, which is SGR 44.
  EXPECT_EQ(t.at(100, 30).background, 44) << "in the attribute of the clear";
  EXPECT_EQ(differences(t, after), "");
  // Without a clear only the changed cells are sent, and nothing beside the screen is touched.
  TextScreen later = after;
  put(later, 3, 3, "BLEU", 0x1E);
  // A mark beside the screen that must survive, as proof that no clear was sent.
  t.at(100, 30) = {U'y', 39, 49, false};
  t.glyphsWritten = 0;
  t.feed(presentFrame(&after, later, window(120, 40)));
  EXPECT_EQ(t.glyphsWritten, 4);
  EXPECT_EQ(t.at(100, 30).codePoint, U'y');
}

TEST(Presenter, aSmallerWindowGetsWhatFitsAndNothingWrapsOrScrolls) {
  for (const auto& [columns, rows] : {std::pair{79, 24}, {80, 24}, {40, 10}, {1, 1}}) {
    SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(rows));
    TextScreen s = sampleScreen();
    s.cursorColumn = 80;
    s.cursorRow = 25;
    Terminal t(columns, rows);
    t.feed(presentFrame(nullptr, s, window(columns, rows)));
    TextScreen changed = s;
    // Columns 70 to 79 end exactly in the last column of the 79-column window and lie wholly
    // outside the one of 40x10, where the second frame has no cell to send.
    put(changed, 70, 20, "0123456789", 0x0E);
    t.feed(presentFrame(&s, changed, window(columns, rows)));
    EXPECT_EQ(differences(t, changed), "") << "the cursor stays in the window's last cell";
  }
}

TEST(Presenter, changesBringTheTerminalFromOneFrameToTheNext) {
  const TextScreen before = sampleScreen();
  TextScreen after = before;
  // Seven characters over the seven of the old word, each different. The three blanks count as
  // changes because they have to wipe the old letters.
  put(after, 1, 1, "Mars   ", 0x0E);
  put(after, 78, 24, "abc", 0x4A);  // up to the last column
  // Same letter, blink off: a change of attribute alone makes the cell a changed one.
  after.at(40, 12).attribute = 0x0C;
  after.cursorColumn = 80;
  after.cursorRow = 25;
  Terminal t;
  t.feed(presentFrame(nullptr, before));
  t.glyphsWritten = 0;
  t.feed(presentFrame(&before, after));
  EXPECT_EQ(differences(t, after), "");
  EXPECT_EQ(t.glyphsWritten, 7 + 3 + 1) << "only the changed cells";
  // The one clear belongs to the first frame, since this counter was not set back.
  EXPECT_EQ(t.clears, 1) << "no clear without clearScreen";
}

TEST(Presenter, oneChangedCellSendsThatCellOnly) {
  const TextScreen before;
  TextScreen after;
  after.at(10, 5) = Cell{'X', 0x07};
  // In order: move to row 5, column 10, reset and set 0x07 as 37 on 40, the glyph, reset, and the
  // cursor back at the screen's own place.
  EXPECT_EQ(presentFrame(&before, after), "\x1b[5;10H\x1b[0;37;40mX\x1b[0m\x1b[1;1H");
}

TEST(Presenter, nextCellOnTheRowNeedsNoCursorMove) {
  struct Case {
    const char* name;
    int firstColumn, firstRow, secondColumn, secondRow;
    // Neighbours need one move for the first cell and one at the end, 2 in all; a gap adds a
    // third. Column 80 and the next row are not neighbours to a terminal, so they need the third
    // move as well.
    int cursorMoves;  // the final cursor placement included
  };
  // clang-format off
  const Case cases[] = {
      {"neighbours",          10, 5, 11, 5, 2},
      {"gap on the row",      10, 5, 20, 5, 3},
      {"column 80 then next row", 80, 3, 1, 4, 3},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TextScreen before;
    TextScreen after;
    after.at(c.firstColumn, c.firstRow).ch = 'a';
    after.at(c.secondColumn, c.secondRow).ch = 'b';
    Terminal t;
    t.feed(presentFrame(&before, after));
    EXPECT_EQ(t.cursorMoves, c.cursorMoves);
    EXPECT_EQ(t.glyphsWritten, 2);
    EXPECT_TRUE(t.faults.empty()) << t.faults.front();
  }
}

TEST(Presenter, anUnchangedFrameSendsNothing) {
  const TextScreen s = sampleScreen();
  // Not even the cursor placement is sent.
  EXPECT_EQ(presentFrame(&s, s), "");
}

TEST(Presenter, dosColoursInAnsiOrder) {
  const char* names[16] = {"black",     "blue",          "green",       "cyan",
                           "red",       "magenta",       "brown",       "light grey",
                           "dark grey", "light blue",    "light green", "light cyan",
                           "light red", "light magenta", "yellow",      "white"};
  for (int colour = 0; colour < 16; ++colour) {
    SCOPED_TRACE(names[colour]);
    const TextScreen before;
    TextScreen after;
    // The colour is the foreground and its low three bits the background: 12 gives 0x4C, expected
    // as 91 on 41.
    after.at(1, 1) = Cell{'x', static_cast<std::uint8_t>(colour | (colour & 7) << 4)};
    const std::string sgr = "\x1b[0;" + std::to_string(ForegroundSgr[colour]) + ";" +
                            std::to_string(BackgroundSgr[colour & 7]) + "mx";
    // The message leaves out the ESC, which would act on the terminal that shows the test's
    // output.
    EXPECT_NE(presentFrame(&before, after).find(sgr), std::string::npos) << sgr.substr(1);
  }
}

TEST(Presenter, blinkIsSgr5AndStopsWithSgr25) {
  const TextScreen before;
  TextScreen after;
  after.at(1, 1) = Cell{'a', BlinkBit | 0x0E};
  after.at(2, 1) = Cell{'b', 0x0E};
  const std::string out = presentFrame(&before, after);
  // The second cell differs only in blink, so 25 alone is sent for it and the colours are not
  // repeated.
  EXPECT_NE(out.find("\x1b[0;5;93;40ma\x1b[25mb"), std::string::npos);
}

// Without colour codes only reset, blink and, for the cyan of fields and highlights, reverse video.
TEST(Presenter, withoutColourOnlyResetBlinkAndReverseAreSent) {
  TextScreen s = sampleScreen();
  // The four words share row 20 with a gap between them: columns 1 to 7 blink, 9 to 11 and 13 to
  // 17 have the cyan background 3, and 19 to 23 have the blue background 1.
  put(s, 1, 20, "Appuyez", BlinkBit | 0x0E);
  put(s, 9, 20, "ici", 0x3E);
  put(s, 13, 20, "champ", 0x30);
  put(s, 19, 20, "barre", 0x1E);
  TerminalLook look;
  look.colour = false;
  const std::string out = presentFrame(nullptr, s, look);
  Terminal t;
  t.feed(out);
  EXPECT_TRUE(t.faults.empty()) << t.faults.front();
  for (auto& line : t.cells)
    for (const Terminal::Glyph& g : line) {
      // The model starts at 39 and 49, so they can only still be there if no colour number came.
      ASSERT_EQ(g.foreground, 39) << "a colour code was sent";
      ASSERT_EQ(g.background, 49) << "a colour code was sent";
    }
  EXPECT_TRUE(t.at(1, 20).blink);
  EXPECT_FALSE(t.at(1, 20).reverse);
  EXPECT_FALSE(t.at(9, 20).blink);
  EXPECT_EQ(t.at(9, 20).codePoint, U'i');
  // The first and last columns of the two cyan words; the next loop takes the gaps and the blue
  // word beside them.
  for (int column : {9, 11, 13, 17})
    EXPECT_TRUE(t.at(column, 20).reverse) << "cyan at column " << column;
  for (int column : {12, 18, 19, 23})
    EXPECT_FALSE(t.at(column, 20).reverse) << "no cyan at column " << column;
  EXPECT_FALSE(t.at(2, 2).reverse) << "a blue background stays unmarked";
  // A cursor move to row 7 would contain the same text, so the sample has to keep that row empty.
  EXPECT_EQ(presentFrame(nullptr, s).find("[7"), std::string::npos)
      << "in colour, no reverse video";
  // A change into and out of a field, from a known state.
  TextScreen after = s;
  put(after, 1, 20, "Appuyez", 0x3E);
  put(after, 9, 20, "ici", 0x0E);
  // A copy of the terminal that already shows s, which is the state the next frame starts from.
  Terminal changed = t;
  changed.feed(presentFrame(&s, after, look));
  EXPECT_TRUE(changed.at(1, 20).reverse);
  EXPECT_FALSE(changed.at(9, 20).reverse);
}

TEST(Presenter, controlRangeBytesAreSentAsTheirGlyphs) {
  TextScreen s;
  // 80 bytes on each of rows 1 to 3 and the last 16 on row 4.
  for (int b = 0; b < 256; ++b)
    s.at(b % 80 + 1, b / 80 + 1) = Cell{static_cast<std::uint8_t>(b), 0x07};
  const std::string out = presentFrame(nullptr, s);
  // A line feed is refused here too, although the model would accept it: a cell holding 0x0A must
  // be drawn as a glyph.
  for (unsigned char c : out) ASSERT_TRUE(c >= 0x20 || c == 0x1b) << "raw control byte " << int(c);
  for (const char* glyph : {"☺", "☻", "♥", "♪", "◙", "▼", "⌂"})
    EXPECT_NE(out.find(glyph), std::string::npos) << glyph;
  Terminal t;
  t.feed(out);
  EXPECT_EQ(differences(t, s), "");
  EXPECT_EQ(t.at(1, 1).codePoint, U' ') << "byte 0 is a blank";
}

// The bytes each character set gives for the glyphs of the screens.
TEST(Presenter, glyphsInEachCharacterSet) {
  struct Case {
    const char* glyph;  // one CP437 character, as UTF-8
    // A set without the glyph is expected to give one similar byte. ½ is 0xBD in ISO-8859-1, but
    // ISO-8859-15 has another character at that code, hence the question mark.
    std::string utf8, latin1, latin9, ascii;
  };
  // clang-format off
  const Case cases[] = {
      // glyph  UTF-8            ISO-8859-1 ISO-8859-15 ASCII
      {"é",     "\xc3\xa9",      "\xe9",    "\xe9",     "e"},
      {"è",     "\xc3\xa8",      "\xe8",    "\xe8",     "e"},
      {"Ç",     "\xc3\x87",      "\xc7",    "\xc7",     "C"},
      {"ü",     "\xc3\xbc",      "\xfc",    "\xfc",     "u"},
      {"æ",     "\xc3\xa6",      "\xe6",    "\xe6",     "a"},
      {"ß",     "\xc3\x9f",      "\xdf",    "\xdf",     "s"},
      {"«",     "\xc2\xab",      "\xab",    "\xab",     "<"},
      {"½",     "\xc2\xbd",      "\xbd",    "?",        "?"},
      {"°",     "\xc2\xb0",      "\xb0",    "\xb0",     "o"},
      {"─",     "\xe2\x94\x80",  "-",       "-",        "-"},
      {"═",     "\xe2\x95\x90",  "=",       "=",        "="},
      {"│",     "\xe2\x94\x82",  "|",       "|",        "|"},
      {"║",     "\xe2\x95\x91",  "|",       "|",        "|"},
      {"┌",     "\xe2\x94\x8c",  "+",       "+",        "+"},
      {"╛",     "\xe2\x95\x9b",  "+",       "+",        "+"},
      {"╬",     "\xe2\x95\xac",  "+",       "+",        "+"},
      {"█",     "\xe2\x96\x88",  "#",       "#",        "#"},
      {"▐",     "\xe2\x96\x90",  "|",       "|",        "#"},
      {"▌",     "\xe2\x96\x8c",  "|",       "|",        "#"},
      {"▀",     "\xe2\x96\x80",  "\xaf",    "\xaf",     "#"},
      {"▄",     "\xe2\x96\x84",  "_",       "_",        "#"},
      {"░",     "\xe2\x96\x91",  "#",       "#",        "#"},
      {"∙",     "\xe2\x88\x99",  "\xb7",    "\xb7",     "."},
      {"·",     "\xc2\xb7",      "\xb7",    "\xb7",     "."},
      {"x",     "x",             "x",       "x",        "x"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.glyph);
    const std::string b = cp437(c.glyph);
    // Guards the table: a glyph that is not a single CP437 character stops the test here.
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(showCp437(b, Charset::Utf8), c.utf8);
    EXPECT_EQ(showCp437(b, Charset::Latin1), c.latin1);
    EXPECT_EQ(showCp437(b, Charset::Latin9), c.latin9);
    EXPECT_EQ(showCp437(b, Charset::Ascii), c.ascii);
  }
}

TEST(Presenter, everyCp437ByteIsOneByteOutsideTheControlsOfAnEightBitSet) {
  for (const Charset set : {Charset::Latin1, Charset::Latin9, Charset::Ascii}) {
    SCOPED_TRACE(static_cast<int>(set));
    TextScreen s;
    for (int b = 0; b < 256; ++b)
      s.at(b % 80 + 1, b / 80 + 1) = Cell{static_cast<std::uint8_t>(b), 0x07};
    TerminalLook look;
    look.charset = set;
    for (const std::string& out : {presentFrame(nullptr, s, look), plainScreenText(s, set)}) {
      for (unsigned char c : out) {
        // 0x80 to 0x9F are control codes in the ISO-8859 sets, and a terminal may act on them;
        // 0x9B, for one, can begin a sequence.
        ASSERT_FALSE(c >= 0x80 && c <= 0x9F) << "byte " << int(c);
        if (set == Charset::Ascii) {
          ASSERT_LT(c, 0x80);
        }
      }
    }
    // One byte per cell: the 256 glyphs on four rows, each row ended by a line end.
    EXPECT_EQ(plainScreenText(s, set).size(), 256u + 4);
  }
}

TEST(Presenter, cursorShownOrHidden) {
  TextScreen hidden;
  // Bit 0x20 of the start line is the one that hides the cursor.
  hidden.cursorShape = CursorShape{0x20, 0x20};
  TextScreen shown;
  struct Case {
    const char* name;
    const TextScreen* before;
    const TextScreen& after;
    std::string ending;  // "" when visibility must not be sent
  };
  // clang-format off
  const Case cases[] = {
      {"full frame hidden", nullptr, hidden, "\x1b[?25l"},
      {"full frame shown",  nullptr, shown,  "\x1b[?25h"},
      {"hide",              &shown,  hidden, "\x1b[?25l"},
      {"show",              &hidden, shown,  "\x1b[?25h"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = presentFrame(c.before, c.after);
    // Without this the subtraction below could wrap round, and substr would throw.
    ASSERT_GE(out.size(), c.ending.size());
    EXPECT_EQ(out.substr(out.size() - c.ending.size()), c.ending);
  }
  TextScreen moved = shown;
  moved.cursorColumn = 3;
  // Nor is there a reset, since no cell was sent.
  EXPECT_EQ(presentFrame(&shown, moved), "\x1b[1;3H") << "visibility unchanged: not sent";
}

TEST(Presenter, theExtentIsWhatHoldsAGlyphOrABackground) {
  struct Case {
    const char* name;
    int column, row;
    // Given with an explicit length where it holds a byte 0, which would otherwise end the
    // literal.
    std::string_view cp437Text;
    std::uint8_t attribute;
    // The rightmost column and the lowest row in use, 0 and 0 for none. Two blanks on cyan from
    // column 10 give 11, because their background can be seen.
    ScreenExtent extent;
  };
  // clang-format off
  const Case cases[] = {
      {"empty screen",                  1,  1,  "",      0x07, {0, 0}},
      {"blanks in yellow on black",     70, 25, "     ", 0x0E, {0, 0}},
      {"bytes 0 and FFh are blanks",    70, 25, std::string_view("\0\xff", 2), 0x07, {0, 0}},
      {"a letter",                      78, 24, "x",     0x0E, {78, 24}},
      {"blanks on cyan",                10, 25, "  ",    0x3E, {11, 25}},
      {"the last cell",                 80, 25, "-",     0x1E, {80, 25}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextScreen s;
    put(s, c.column, c.row, c.cp437Text, c.attribute);
    EXPECT_EQ(contentExtent(s), c.extent);
  }
  // An exact fit is enough, and one row or one column too few is already too small.
  EXPECT_TRUE(fitsWindow({80, 25}, window(80, 25)));
  EXPECT_TRUE(fitsWindow({78, 24}, window(80, 24)));
  EXPECT_FALSE(fitsWindow({80, 25}, window(80, 24)));
  EXPECT_FALSE(fitsWindow({80, 12}, window(79, 40)));
}

// The notice the program hands the terminal for a screen of 80x25 in a window of that size.
std::string noticeIn(int columns, int rows) {
  // The no-break spaces hold each number to its word when the notice is broken into lines. In 40
  // columns "25" alone would still fit on the first line, but moves down with "lignes".
  return "Fenêtre trop petite : 80\u00A0colonnes sur 25\u00A0lignes nécessaires (actuellement " +
         std::to_string(columns) + "\u00A0×\u00A0" + std::to_string(rows) + ").";
}
const std::string Notice = noticeIn(80, 24);

TEST(Presenter, theNoticeFitsTheWindow) {
  struct Case {
    int columns, rows;
    // Text that does not fit is cut at the bottom, as in 12x2, and a word wider than the window is
    // split, as in 5x2.
    std::vector<std::string> lines;  // what the window shows from its top row
  };
  // clang-format off
  const Case cases[] = {
      {80, 24, {"Fenêtre trop petite : 80 colonnes sur 25 lignes nécessaires (actuellement",
                "80 × 24)."}},
      {40, 10, {"Fenêtre trop petite : 80 colonnes sur", "25 lignes nécessaires (actuellement",
                "40 × 10)."}},
      {12, 2, {"Fenêtre trop", "petite :"}},
      {5, 2, {"Fenêt", "re"}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
    Terminal t(c.columns, c.rows);
    t.fillWithEarlierText();
    t.feed(presentNotice(noticeIn(c.columns, c.rows), window(c.columns, c.rows)));
    EXPECT_TRUE(t.faults.empty()) << t.faults.front();
    EXPECT_FALSE(t.cursorVisible);
    for (int row = 1; row <= c.rows; ++row) {
      std::string shown;
      for (int column = 1; column <= c.columns; ++column) {
        appendShown(shown, t.at(column, row).codePoint, Charset::Utf8);
      }
      // Rows after the listed ones must be empty, so the earlier text has to be gone from them.
      const std::string expected =
          static_cast<std::size_t>(row) <= c.lines.size() ? c.lines[row - 1] : "";
      // On a blank row the search finds nothing and npos + 1 is 0, which gives the empty text.
      EXPECT_EQ(shown.substr(0, shown.find_last_not_of(' ') + 1), expected) << "row " << row;
    }
  }
}

TEST(Presenter, theNoticeInAnEightBitSet) {
  TerminalLook look = window(80, 24);
  look.charset = Charset::Latin1;
  const std::string latin1 = presentNotice(Notice, look);
  // The hex escape stops at the t; a digit or a letter from a to f there would be read as part of
  // it.
  EXPECT_NE(latin1.find("Fen\xeatre trop petite"), std::string::npos);
  EXPECT_NE(latin1.find("80 \xd7 24)."), std::string::npos);
  look.charset = Charset::Ascii;
  const std::string ascii = presentNotice(Notice, look);
  EXPECT_NE(ascii.find("Fenetre trop petite : 80 colonnes sur 25 lignes necessaires"),
            std::string::npos);
  EXPECT_NE(ascii.find("80 x 24)."), std::string::npos);
}

TEST(Presenter, theClearedEndOfARunIsTheEmptyLastFrame) {
  TextScreen shown = sampleScreen();
  // 0 rows kept means that nothing of the report stays.
  EXPECT_EQ(endOfRunBytes(shown, 0, {}), "\x1b[0m\x1b[2J\x1b[1;1H")
      << "cleared in the terminal's own colours";
  TerminalLook plain;
  plain.colour = false;
  // Nothing in this ending depends on colour, so the bytes are the same.
  EXPECT_EQ(endOfRunBytes(shown, 0, plain), "\x1b[0m\x1b[2J\x1b[1;1H");
  // The cleared end leaves what the empty last frame of a run leaves: every cell blank in the
  // default colours, the cursor at the top left.
  TextScreen cleared;
  cleared.clears = 1;
  Terminal byFrame(100, 30), byEnd(100, 30);
  byFrame.fillWithEarlierText();
  byEnd.fillWithEarlierText();
  byFrame.feed(presentEmptyEnd(cleared, window(100, 30)));
  byEnd.feed(endOfRunBytes(shown, 0, window(100, 30)));
  for (const Terminal* t : {&byFrame, &byEnd}) {
    EXPECT_TRUE(t->faults.empty());
    for (const auto& line : t->cells)
      for (const Terminal::Glyph& g : line)
        ASSERT_TRUE(g.codePoint == U' ' && g.foreground == 39 && g.background == 49);
  }
  EXPECT_EQ(byEnd.row, byFrame.row);
  EXPECT_EQ(byEnd.column, byFrame.column);
}

// A report as the daily run leaves it: cleared yellow on black, blue bars on rows 2 and 12, the
// body between them, a hint on row 17 and, with the warning, row 13.
TextScreen reportScreen(bool warning) {
  TextScreen s;
  s.clears = 1;
  s.clearAttribute = 0x0E;
  for (auto& line : s.cells) line.fill(Cell{' ', 0x0E});
  // 0xC4 is the horizontal line of CP437, here across the full width.
  put(s, 1, 2, std::string(80, '\xC4'), 0x1E);
  put(s, 35, 4, "Saint", 0x0E);
  put(s, 5, 7, "Semaine 27", 0x0E);
  put(s, 1, 12, std::string(80, '\xC4'), 0x1E);
  if (warning) put(s, 3, 13, "Pas de decalage horaire actif", 0x0E);
  put(s, 2, 17, "Lancez \"KAVO /SETUP\"", 0x0E);
  s.cursorColumn = 1;
  // The row after the last one of the report: 12 is the lower bar, 13 the warning.
  s.cursorRow = warning ? 14 : 13;
  return s;
}

// After every end that keeps the report, the rows below it are in the terminal's own colours
// where the program wrote nothing (on a light theme the shell's text must not land on black),
// the report's own rows and what was written below them keep the screen's colours, and the
// cursor is on the row below the report, the window scrolled a line when the report fills it.
TEST(Presenter, theEndOfARunGivesTheRowsBelowTheReportTheTerminalsColours) {
  struct Case {
    const char* name;
    int columns, rows;
    bool warning;
  };
  const Case cases[] = {
      {"80x25", 80, 25, false},
      {"with the warning", 80, 25, true},
      {"a larger window", 100, 30, false},
      {"12 rows", 80, 12, false},
      {"13 rows", 80, 13, false},
      {"13 rows with the warning", 80, 13, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TextScreen s = reportScreen(c.warning);
    // The rows that must keep the screen's colours over their full width. The hint on row 17 is
    // not among them.
    const int kept = c.warning ? 13 : 12;
    const TerminalLook look = window(c.columns, c.rows);
    Terminal t(c.columns, c.rows);
    t.fillWithEarlierText();
    t.feed(presentFrame(nullptr, s, look));
    const std::string ending = endOfRunBytes(s, kept, look);
    t.feed(ending);
    ASSERT_TRUE(t.faults.empty()) << t.faults.front();
    ASSERT_LE(ending.size(), std::size_t{1024}) << "more than an ending signal can write";
    // The window went a line up when the report left no row below it.
    const int scrolled = kept >= c.rows ? 1 : 0;
    // With 12 rows kept the cursor ends on row 13 of a window of 25, but on row 12 of a window of
    // 12, which has scrolled by one.
    EXPECT_EQ(t.row, kept + 1 - scrolled);
    EXPECT_EQ(t.column, 1);
    for (int row = 1; row <= c.rows; ++row) {
      // After a scroll, row 12 of the window shows row 13 of the screen.
      const int screenRow = row + scrolled;
      // What the program wrote on a row runs from its first glyph to its last, blanks between.
      int first = ScreenColumns + 1, last = 0;
      // On a row without glyphs first stays at 81 and last at 0, so no column lies between them.
      // The loop does not run for rows below the screen.
      for (int column = 1; screenRow <= ScreenRows && column <= ScreenColumns; ++column) {
        if (s.at(column, screenRow).ch == ' ') continue;
        first = std::min(first, column);
        last = column;
      }
      for (int column = 1; column <= c.columns; ++column) {
        const Terminal::Glyph& g = t.at(column, row);
        const bool onScreen = screenRow <= ScreenRows && column <= ScreenColumns;
        // The blank cell avoids reading outside the screen in a larger window.
        const Cell cell = onScreen ? s.at(column, screenRow) : Cell{' ', 0x07};
        const bool written = column >= first && column <= last;
        // Below the report only the written run keeps its colours: on row 17 these are columns 2
        // to 21, and the rest of the row must be in the defaults.
        if (onScreen && (screenRow <= kept || written)) {
          ASSERT_EQ(g.background, BackgroundSgr[(cell.attribute >> 4) & 7])
              << "the screen's colours at " << column << "," << row;
          ASSERT_EQ(g.codePoint, cp437ToCodePoint(cell.ch)) << column << "," << row;
        } else {
          ASSERT_TRUE(g.codePoint == U' ' && g.foreground == 39 && g.background == 49)
              << "the terminal's own colours at " << column << "," << row;
        }
      }
    }
  }
}

TEST(Presenter, theEmptyLastFrameKeepsTheCursorOfTheScreen) {
  TextScreen s;
  s.clears = 3;
  s.clearAttribute = 0x1E;
  s.cursorColumn = 1;
  s.cursorRow = 13;
  // The clear attribute 0x1E has no effect here: the reset comes first, so the window clears in
  // the default colours.
  EXPECT_EQ(presentEmptyEnd(s, {}), "\x1b[0m\x1b[2J\x1b[13;1H\x1b[?25h");
  s.cursorShape.startLine |= 0x20;
  // Row 13 does not exist in a window of 10 rows, so the cursor goes to row 10.
  EXPECT_EQ(presentEmptyEnd(s, window(80, 10)), "\x1b[0m\x1b[2J\x1b[10;1H\x1b[?25l")
      << "in the window";
}

// The row below a report (or below what the screen shows, for a message): the window scrolls
// a line when the report fills it exactly, and a smaller window keeps its rows.
TEST(Presenter, theCursorBelowTheRowsShown) {
  struct Case {
    int rows, windowRows;
    // 12 rows in a window of 25 put the cursor on row 13. In a window of exactly 12 it goes to row
    // 12 and a line feed makes the free row, while a window of 10 gets no line feed and so loses
    // no row.
    std::string bytes;
  };
  const Case cases[] = {
      {12, 25, "\x1b[0m\x1b[13;1H"},   {13, 25, "\x1b[0m\x1b[14;1H"},
      {12, 13, "\x1b[0m\x1b[13;1H"},   {12, 12, "\x1b[0m\x1b[12;1H\n"},
      {13, 13, "\x1b[0m\x1b[13;1H\n"}, {12, 10, "\x1b[0m\x1b[10;1H"},
      {0, 25, "\x1b[0m\x1b[1;1H"},     {25, 25, "\x1b[0m\x1b[25;1H\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " rows in " + std::to_string(c.windowRows));
    EXPECT_EQ(cursorBelow(c.rows, window(80, c.windowRows)), c.bytes);
  }
}

TEST(Presenter, plainTextTrimsBlanksAndEmptyRows) {
  TextScreen s;
  put(s, 1, 1, cp437("Lundi 1er mars   "), 0x0E);
  put(s, 3, 3, "\x03", 0x0E);
  s.at(10, 3) = Cell{0, 0x07};  // byte 0 is a blank too
  put(s, 1, 5, cp437("╔══╗"), 0x0E);
  put(s, 1, 7, "   ", 0x1F);  // blanks in another colour are still blanks
  // Blanks before a glyph and empty rows between others are kept, since they hold the layout;
  // trailing blanks and the rows after the last glyph are dropped.
  EXPECT_EQ(plainScreenText(s), "Lundi 1er mars\n\n  ♥\n\n╔══╗\n");
  EXPECT_EQ(plainScreenText(s, Charset::Ascii), "Lundi 1er mars\n\n  *\n\n+==+\n");
  // An empty screen gives no line end either.
  EXPECT_EQ(plainScreenText(TextScreen{}), "");
}

}  // namespace
}  // namespace kavo
