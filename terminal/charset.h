// The character set of the user's terminal, as the locale names it, and the two ways across:
// showing a character in that set (its own bytes, or a one-column ASCII look-alike where the set
// lacks it), and turning a typed character into code page 437 (its own code, or a
// transliteration where code page 437 lacks it). Pure: the caller reads the environment.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kavo {

enum class Charset {
  Utf8,
  Latin1,  // ISO-8859-1
  Latin9,  // ISO-8859-15
  Ascii,   // the C and POSIX locales, and every set not listed here
};

// The locale that names the character set: LC_ALL, then LC_CTYPE, then LANG, the first that is
// set and not empty ("" when none is; null pointers are unset variables).
std::string_view localeInForce(const char* lcAll, const char* lcCtype, const char* lang);
// The set of a locale name by the codeset after its '.' ("fr_FR.UTF-8", "de_DE.iso885915@euro");
// "", "C" and "POSIX" are ASCII; nothing when the name carries no codeset ("fr_FR"): then only
// the C library knows it.
std::optional<Charset> charsetOfLocaleName(std::string_view name);
// The set a codeset name stands for (UTF-8, utf8, ISO-8859-1, ISO8859-15, ANSI_X3.4-1968...),
// case and punctuation aside; ASCII for any other.
Charset charsetOfCodeset(std::string_view codeset);

// Appends the bytes that show the character in the set: one column always, never a byte in
// 80h-9Fh of an 8-bit set (where a terminal would take it for a control).
void appendShown(std::string& out, char32_t c, Charset set);
// CP437 bytes shown in the set, each byte as its glyph (the control range as ☺☻♥...).
std::string showCp437(std::string_view cp437Bytes, Charset set);
// A UTF-8 text shown in the set.
std::string showUtf8(std::string_view utf8, Charset set);

// The set's own byte of a character: ASCII in every set, and the 8-bit sets' own; nothing when
// the set has no byte of its own for it (UTF-8 beyond ASCII).
std::optional<std::uint8_t> byteOfCharacter(char32_t c, Charset set);

// The character that a typed byte of an 8-bit set stands for; nothing for the set's controls
// 80h-9Fh and for any byte from 80h up in ASCII.
std::optional<char32_t> characterOfByte(std::uint8_t byte, Charset set);

}  // namespace kavo
