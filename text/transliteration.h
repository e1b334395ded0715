// Turning characters that code page 437 lacks into CP437 text: a transliteration (œ → "oe",
// € → "EUR", ’ → "'"), or the base letters of a letter with marks (ő → "o", ß → "ss"). Typed
// text and hand-written UTF-8 lines of the settings file go through the same table.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kavo {

// The base letters of a Latin letter with marks (ő → "o", Æ → "AE"), or "" when it has none.
std::string_view baseLetters(char32_t c);
// The CP437 codes that a typed character gives: its own code when CP437 has it as a typeable
// character (not one of its control-range glyphs), else its transliteration (œ → "oe",
// € → "EUR", ő → "o"; a combining mark gives ""), or nothing when it has no look-alike.
std::optional<std::string> typedAsCp437(char32_t c);
// A UTF-8 text as CP437 bytes, each character as typedAsCp437 gives it; a character with no
// look-alike keeps its CP437 glyph when it has one (☺), and is "?" otherwise (an emoji, 中).
std::string cp437Transliterated(std::string_view utf8);

}  // namespace kavo
