/*
 * Feeds the bytes from presentFrame to a small terminal model and compares the resulting cells and
 * cursor with the TextScreen that was to be shown. A null previous frame asks for a full drawing;
 * otherwise only the changes are sent, so the model must first have been fed the earlier frame
 * before a whole-screen comparison makes sense. Other tests pin exact byte strings or use the
 * model's counts of glyphs and cursor moves. The last test covers the plain text form of a screen.
 */
#include "devices/presenter.h"

#include <gtest/gtest.h>

#include <map>

#include "text/cp437.h"

namespace kavo {
namespace {

// The SGR colour numbers a DOS colour must give: blue is ANSI 4, red ANSI 1, cyan 6, brown 3.
constexpr int ForegroundSgr[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
// The background index has three bits, so there are no bright backgrounds. Attribute 0x1F gives
// background 1, SGR 44, and foreground 15, SGR 97.
constexpr int BackgroundSgr[8] = {40, 44, 42, 46, 41, 45, 43, 47};

// A small terminal that understands what a presenter may send, and records the rest as faults.
struct Terminal {
  // The zero colours match no entry in the SGR tables, so a cell that was never written shows up
  // as a difference.
  struct Glyph {
    char32_t codePoint = 0;  // 0: never written
    int foreground = 0, background = 0;
    bool blink = false;
  };
  Glyph cells[ScreenRows][ScreenColumns];
  int column = 1, row = 1;
  // 39 and 49 are the terminal's default colours. Neither is in the tables, so a glyph sent before
  // its colours are set is reported too.
  int foreground = 39, background = 49;
  bool blink = false;
  bool cursorVisible = true;
  // Both counters run on across calls to feed; a test that wants the count for one frame resets
  // them in between.
  int glyphsWritten = 0;
  int cursorMoves = 0;
  std::vector<std::string> faults;

  void feed(std::string_view bytes) {
    // The loop header has no increment because each branch moves i itself: sequence returns the
    // next index and glyph advances i by reference.
    for (std::size_t i = 0; i < bytes.size();) {
      const unsigned char c = static_cast<unsigned char>(bytes[i]);
      if (c == 0x1b) {
        i = sequence(bytes, i);
      } else if (c < 0x20 || c == 0x7F) {
        faults.push_back("raw control byte " + std::to_string(c));
        ++i;
      } else {
        glyph(bytes, i);
      }
    }
  }

  // Returns the index just after the sequence. After an escape with no bracket it skips one byte,
  // so the fault is recorded and reading goes on.
  std::size_t sequence(std::string_view bytes, std::size_t i) {
    if (i + 1 >= bytes.size() || bytes[i + 1] != '[') {
      faults.push_back("not a CSI sequence");
      return i + 1;
    }
    std::size_t end = i + 2;
    while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
    if (end == bytes.size()) {
      faults.push_back("unterminated sequence");
      return end;
    }
    const std::string params(bytes.substr(i + 2, end - i - 2));
    const char final = bytes[end];
    std::vector<int> numbers;
    // Private sequences, which start with '?', are not split into numbers but compared whole
    // below. An empty parameter counts as 0, so a bare "m" is a reset, and "5;10" gives 5 and 10.
    if (params.empty() || params[0] != '?') {
      std::size_t at = 0;
      while (at <= params.size()) {
        // The min turns npos into the end of the string, so the last number needs no semicolon
        // after it.
        const std::size_t semicolon = std::min(params.find(';', at), params.size());
        numbers.push_back(semicolon == at ? 0 : std::stoi(params.substr(at, semicolon - at)));
        at = semicolon + 1;
      }
    }
    if (final == 'H' && numbers.size() == 2) {
      row = numbers[0];
      column = numbers[1];
      ++cursorMoves;
    } else if (final == 'm') {
      for (int n : numbers) sgr(n);
    } else if (params == "?25" && (final == 'h' || final == 'l')) {
      cursorVisible = final == 'h';
    } else {
      faults.push_back("unexpected sequence " + params + final);
    }
    return end + 1;
  }

  void sgr(int n) {
    if (n == 0) {
      foreground = 39;
      background = 49;
      blink = false;
    } else if (n == 5 || n == 25) {
      blink = n == 5;
    } else if ((n >= 30 && n <= 37) || (n >= 90 && n <= 97)) {
      foreground = n;
    } else if (n >= 40 && n <= 47) {
      background = n;
    } else {
      faults.push_back("unexpected SGR " + std::to_string(n));
    }
  }

  void glyph(std::string_view bytes, std::size_t& i) {
    const unsigned char lead = static_cast<unsigned char>(bytes[i]);
    // The lead byte gives the UTF-8 length, and the mask keeps its payload bits. For é, bytes C3
    // A9, the length is 2, C3 & 1F is 3, and (3 << 6) | 29 gives E9.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length && i + k < bytes.size(); ++k)
      c = (c << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
    // This comes before the range check so that a glyph outside the screen is still consumed and
    // feed cannot loop on it.
    i += length;
    if (column < 1 || column > ScreenColumns || row < 1 || row > ScreenRows) {
      faults.push_back("glyph outside 80x25 at " + std::to_string(column) + "," +
                       std::to_string(row));
      return;
    }
    cells[row - 1][column - 1] = {c, foreground, background, blink};
    ++glyphsWritten;
    ++column;  // past column 80 the next glyph is a fault unless the cursor is placed again
  }
};

// Where the terminal differs from the screen (glyphs, colours, cursor), or "".
std::string differences(const Terminal& t, const TextScreen& s) {
  std::string out;
  // Faults go first so that they survive the cut to 400 characters when many cells differ as well.
  for (const std::string& fault : t.faults) out += fault + "\n";
  for (int row = 1; row <= ScreenRows; ++row) {
    for (int column = 1; column <= ScreenColumns; ++column) {
      const Cell& cell = s.at(column, row);
      const Terminal::Glyph& g = t.cells[row - 1][column - 1];
      const bool same = g.codePoint == cp437ToCodePoint(cell.ch) &&
                        g.foreground == ForegroundSgr[cell.attribute & 0x0F] &&
                        g.background == BackgroundSgr[(cell.attribute >> 4) & 7] &&
                        g.blink == ((cell.attribute & BlinkBit) != 0);
      if (!same) out += "cell " + std::to_string(column) + "," + std::to_string(row) + "\n";
    }
  }
  if (t.column != s.cursorColumn || t.row != s.cursorRow) out += "cursor place\n";
  if (t.cursorVisible != s.cursorShape.visible()) out += "cursor visibility\n";
  return out.substr(0, 400);
}

// Writes one cell per byte, so the text must already be in CP437; UTF-8 would spread é over two
// cells. There is no wrapping, so the caller must keep the text within the row.
void put(TextScreen& s, int column, int row, std::string_view cp437Text, std::uint8_t attribute) {
  for (char c : cp437Text) s.at(column++, row) = Cell{static_cast<std::uint8_t>(c), attribute};
}

// Gathers the awkward cases on one screen: accented and line glyphs, blinking text, bytes in the
// control range, the bottom right cell, a zero byte and a cursor away from the origin.
TextScreen sampleScreen() {
  TextScreen s;
  put(s, 1, 1, cp437("Février ─ ∙"), 0x0E);
  put(s, 40, 12, "clignote", BlinkBit | 0x0C);
  put(s, 2, 2, "\x01\x02\x03", 0x1F);
  put(s, 80, 25, cp437("é"), 0x70);
  s.at(5, 5) = Cell{0, 0x07};
  s.cursorColumn = 7;
  s.cursorRow = 9;
  return s;
}

TEST(Presenter, fullFrameDrawsEveryCellOnTheNormalScreen) {
  const TextScreen s = sampleScreen();
  const std::string out = presentFrame(nullptr, s);
  Terminal t;
  t.feed(out);
  EXPECT_EQ(differences(t, s), "");
  EXPECT_EQ(t.glyphsWritten, ScreenColumns * ScreenRows);
  // These sequences switch to the alternate screen or erase, and a full frame must do neither; it
  // overwrites each cell instead.
  for (const char* forbidden : {"\x1b[?1049", "\x1b[?47", "\x1b[2J", "\x1b[J", "\x1b[0J", "\x1b[K"})
    EXPECT_EQ(out.find(forbidden), std::string::npos) << forbidden;
}

TEST(Presenter, changesBringTheTerminalFromOneFrameToTheNext) {
  const TextScreen before = sampleScreen();
  TextScreen after = before;
  // Each of the seven characters differs from the "Février" below it, the trailing blanks
  // included, so all seven must be sent.
  put(after, 1, 1, "Mars   ", 0x0E);
  put(after, 78, 24, "abc", 0x4A);  // up to the last column
  // The letter stays and only the blink goes, so a change of attribute alone must redraw the cell.
  after.at(40, 12).attribute = 0x0C;
  after.cursorColumn = 80;
  after.cursorRow = 25;
  Terminal t;
  t.feed(presentFrame(nullptr, before));
  // Drops the count of the full frame so that the check below sees the second frame alone.
  t.glyphsWritten = 0;
  t.feed(presentFrame(&before, after));
  EXPECT_EQ(differences(t, after), "");
  EXPECT_EQ(t.glyphsWritten, 7 + 3 + 1) << "only the changed cells";
}

TEST(Presenter, oneChangedCellSendsThatCellOnly) {
  const TextScreen before;
  TextScreen after;
  after.at(10, 5) = Cell{'X', 0x07};
  // The row comes before the column in the cursor move. The colours are reset after the glyph, and
  // the cursor then returns to its place at 1,1, since drawing moved it.
  EXPECT_EQ(presentFrame(&before, after), "\x1b[5;10H\x1b[0;37;40mX\x1b[0m\x1b[1;1H");
}

TEST(Presenter, nextCellOnTheRowNeedsNoCursorMove) {
  struct Case {
    const char* name;
    int firstColumn, firstRow, secondColumn, secondRow;
    int cursorMoves;  // the final cursor placement included
  };
  const Case cases[] = {
      {"neighbours",          10, 5, 11, 5, 2},
      {"gap on the row",      10, 5, 20, 5, 3},
      {"column 80 then next row", 80, 3, 1, 4, 3},
  };
  // Neighbours take one move for the pair and one for the final placement. A gap needs a move of
  // its own, and so does the next row after column 80, because the output must not rely on the
  // terminal wrapping.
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
  EXPECT_EQ(presentFrame(&s, s), "");
}

TEST(Presenter, dosColoursInAnsiOrder) {
  const char* names[16] = {"black",      "blue",        "green",       "cyan",
                           "red",        "magenta",     "brown",       "light grey",
                           "dark grey",  "light blue",  "light green", "light cyan",
                           "light red",  "light magenta", "yellow",    "white"};
  for (int colour = 0; colour < 16; ++colour) {
    SCOPED_TRACE(names[colour]);
    const TextScreen before;
    TextScreen after;
    // Puts the low three bits of the colour in the background as well: 12 gives attribute 0x4C,
    // which must come out as 91 on 41.
    after.at(1, 1) = Cell{'x', static_cast<std::uint8_t>(colour | (colour & 7) << 4)};
    // The x at the end ties the colours to the glyph that directly follows them.
    const std::string sgr = "\x1b[0;" + std::to_string(ForegroundSgr[colour]) + ";" +
                            std::to_string(BackgroundSgr[colour & 7]) + "mx";
    EXPECT_NE(presentFrame(&before, after).find(sgr), std::string::npos) << sgr.substr(1);
  }
}

TEST(Presenter, blinkIsSgr5AndStopsWithSgr25) {
  const TextScreen before;
  TextScreen after;
  after.at(1, 1) = Cell{'a', BlinkBit | 0x0E};
  after.at(2, 1) = Cell{'b', 0x0E};
  const std::string out = presentFrame(&before, after);
  // The second cell has the same colours, so only SGR 25 is sent and not a whole new colour
  // sequence.
  EXPECT_NE(out.find("\x1b[0;5;93;40ma\x1b[25mb"), std::string::npos);
}

TEST(Presenter, controlRangeBytesAreSentAsTheirGlyphs) {
  TextScreen s;
  // Lays the 256 byte values out 80 to a row, so byte 255 lands at column 16, row 4.
  for (int b = 0; b < 256; ++b)
    s.at(b % 80 + 1, b / 80 + 1) = Cell{static_cast<std::uint8_t>(b), 0x07};
  const std::string out = presentFrame(nullptr, s);
  // The unsigned type matters: as signed chars, the UTF-8 bytes from 0x80 up would be negative and
  // fail the comparison.
  for (unsigned char c : out) ASSERT_TRUE(c >= 0x20 || c == 0x1b) << "raw control byte " << int(c);
  for (const char* glyph : {"☺", "☻", "♥", "♪", "◙", "▼", "⌂"})
    EXPECT_NE(out.find(glyph), std::string::npos) << glyph;
  Terminal t;
  t.feed(out);
  EXPECT_EQ(differences(t, s), "");
  EXPECT_EQ(t.cells[0][0].codePoint, U' ') << "byte 0 is a blank";
}

TEST(Presenter, cursorShownOrHidden) {
  TextScreen hidden;
  hidden.cursorShape = CursorShape{0x20, 0x20};
  TextScreen shown;
  struct Case {
    const char* name;
    const TextScreen* before;
    const TextScreen& after;
    std::string ending;  // "" when visibility must not be sent
  };
  const Case cases[] = {
      {"full frame hidden", nullptr, hidden, "\x1b[?25l"},
      {"full frame shown",  nullptr, shown,  "\x1b[?25h"},
      {"hide",              &shown,  hidden, "\x1b[?25l"},
      {"show",              &hidden, shown,  "\x1b[?25h"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = presentFrame(c.before, c.after);
    // Without this check a shorter output would make the subtraction below wrap round and substr
    // throw.
    ASSERT_GE(out.size(), c.ending.size());
    EXPECT_EQ(out.substr(out.size() - c.ending.size()), c.ending);
  }
  TextScreen moved = shown;
  moved.cursorColumn = 3;
  // With no cell changed, the cursor move is sent alone, without a colour reset.
  EXPECT_EQ(presentFrame(&shown, moved), "\x1b[1;3H") << "visibility unchanged: not sent";
}

TEST(Presenter, plainTextTrimsBlanksAndEmptyRows) {
  TextScreen s;
  put(s, 1, 1, cp437("Lundi 1er mars   "), 0x0E);
  put(s, 3, 3, "\x03", 0x0E);
  s.at(10, 3) = Cell{0, 0x07};  // byte 0 is a blank too
  put(s, 1, 5, cp437("╔══╗"), 0x0E);
  put(s, 1, 7, "   ", 0x1F);  // blanks in another colour are still blanks
  // Rows 2 and 4 stay as empty lines because text follows them, while everything after row 5 is
  // dropped. The two leading blanks before the heart are kept, as trimming is done at the end of a
  // row only.
  EXPECT_EQ(plainScreenText(s), "Lundi 1er mars\n\n  ♥\n\n╔══╗\n");
  EXPECT_EQ(plainScreenText(TextScreen{}), "");
}

}  // namespace
}  // namespace kavo
