// Code page 437: the byte set of the screen cells and of the settings and report files.
// Program texts are written in the source as UTF-8 and turned into CP437 bytes once, here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kavo {

// The Unicode code point that code page 437 shows for byte b (01h-1Fh as the DOS glyphs ☺☻♥…).
char32_t cp437ToCodePoint(std::uint8_t b);

// The CP437 byte of a code point, or nothing when CP437 has no such character.
std::optional<std::uint8_t> codePointToCp437(char32_t c);

// A UTF-8 text as CP437 bytes; characters that CP437 lacks are dropped.
std::string cp437(std::string_view utf8);

// CP437 bytes as UTF-8, each byte as its glyph (control range included).
std::string cp437ToUtf8(std::string_view bytes);
// The CP437 text of a file as UTF-8: the control codes (00h-1Fh, 7Fh) stay the control codes
// they are in a text file, every other byte becomes its character.
std::string cp437TextToUtf8(std::string_view bytes);

}  // namespace kavo
