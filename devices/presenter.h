// The terminal presenter: the bytes that put a screen buffer on an xterm-compatible terminal
// (cursor positions, SGR colours, each CP437 byte as its UTF-8 glyph, cursor visibility), and
// the plain text of a screen for output that is not a terminal. It only builds strings; a sink
// writes them. It works in the top-left 80×25 cells of the normal screen and never clears or
// writes beyond them, so that what it drew stays above the shell prompt.
#pragma once

#include <string>

#include "devices/console.h"

namespace kavo {

// The bytes that bring a terminal showing `before` (nullptr: unknown, redraw everything) to show
// `after` in its top-left 80×25 cells: cursor moves, SGR colours, glyphs as UTF-8, cursor shape.
// The terminal is left with its default colours ("\x1b[0m") whenever a colour was set.
std::string presentFrame(const TextScreen* before, const TextScreen& after);
// The screen as plain UTF-8 text lines for output that is not a terminal: trailing blanks of
// each row removed, trailing empty rows dropped, each line ended by "\n"; no escape sequence.
std::string plainScreenText(const TextScreen& screen);

}  // namespace kavo
