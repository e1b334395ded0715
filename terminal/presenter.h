// The terminal presenter: the bytes that put a screen buffer on an xterm-compatible terminal
// (cursor positions, SGR colours, each CP437 byte as its glyph in the terminal's character set,
// cursor visibility), the notice that stands in for a screen too large for the window, the bytes
// that leave the terminal as an orderly end does, and the plain text of a screen for output that
// is not a terminal. It only builds strings; a sink writes them. It draws from the top-left cell
// of the normal screen, clips to the window (nothing wraps, nothing scrolls) and clears the whole
// window whenever the screen was cleared or is drawn afresh.
#pragma once

#include <string>
#include <string_view>

#include "terminal/charset.h"
#include "terminal/console.h"

namespace kavo {

// The terminal: its window and how it shows characters and colours.
struct TerminalLook {
  int columns = ScreenColumns;  // the window
  int rows = ScreenRows;
  Charset charset = Charset::Utf8;
  bool colour = true;  // false: no colour codes (NO_COLOR); blink stays, reverse video
                       // stands in for a cyan background
};

// The columns and rows a screen's content reaches.
struct ScreenExtent {
  int columns = 0;
  int rows = 0;
  bool operator==(const ScreenExtent&) const = default;
};

// The last column and the last row that hold a glyph other than a blank, or a background other
// than black; {0, 0} for an empty screen.
ScreenExtent contentExtent(const TextScreen& screen);
// True when the window holds the extent.
bool fitsWindow(ScreenExtent extent, const TerminalLook& look);

// The bytes that bring a terminal showing `before` (nullptr: unknown) to show `after`: when
// before is unknown or the screen was cleared since, the whole window is cleared first in the
// attribute of that clear. Cells beyond the window are not sent. The terminal is left with its
// default colours ("\x1b[0m") whenever a colour was set.
std::string presentFrame(const TextScreen* before, const TextScreen& after,
                         const TerminalLook& look = {});
// The window cleared and the notice (UTF-8, no-break spaces where a line must not break) written
// from the top left in the default colours, its words wrapped to the window's width and its
// lines cut at the window's last row, cursor hidden.
std::string presentNotice(std::string_view notice, const TerminalLook& look);
// The last frame of a run that ends on an empty screen: colours reset, then the window cleared
// (so the shell keeps its own background), the cursor placed and shown or hidden as the screen
// says.
std::string presentEmptyEnd(const TextScreen& screen, const TerminalLook& look);
// How an end leaves a terminal that shows the screen, colours reset first: keptRows 0, the
// window cleared with the cursor at the top left; otherwise rows 1 to keptRows as they are, the
// cells below them that the screen does not write on in the terminal's own colours, and the
// cursor below the kept rows as cursorBelow puts it.
std::string endOfRunBytes(const TextScreen& screen, int keptRows, const TerminalLook& look);
// The cursor to column 1 of the row below the first `rows` rows of the screen, colours reset:
// a window of exactly that many rows scrolls one line for it; a smaller one gets its last row.
std::string cursorBelow(int rows, const TerminalLook& look);
// The screen as plain text lines in the character set: trailing blanks of each row removed,
// trailing empty rows dropped, each line ended by "\n"; no escape sequence.
std::string plainScreenText(const TextScreen& screen, Charset charset = Charset::Utf8);

}  // namespace kavo
