#include "text/cp437.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "text/utf8.h"

namespace kavo {
namespace {

// Glyphs of bytes 00h-7Fh where they differ from ASCII (00h-1Fh, 7Fh), then 80h-FFh.
// Source: the IBM PC character set as printed in its technical reference.
constexpr std::array<char32_t, 32> LowGlyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00-07
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08-0F
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10-17
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18-1F
};
constexpr char32_t DeleteGlyph = 0x2302;  // 7F ⌂

constexpr std::array<char32_t, 128> HighGlyphs = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80-87 Ç ü é â ä à å ç
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88-8F ê ë è ï î ì Ä Å
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90-97 É æ Æ ô ö ò û ù
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98-9F ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0-A7 á í ó ú ñ Ñ ª º
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8-AF ¿ ⌐ ¬ ½ ¼ ¡ « »
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0-B7 ░ ▒ ▓ │ ┤ ╡ ╢ ╖
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8-BF ╕ ╣ ║ ╗ ╝ ╜ ╛ ┐
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0-C7 └ ┴ ┬ ├ ─ ┼ ╞ ╟
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8-CF ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0-D7 ╨ ╤ ╥ ╙ ╘ ╒ ╓ ╫
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8-DF ╪ ┘ ┌ █ ▄ ▌ ▐ ▀
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0-E7 α ß Γ π Σ σ µ τ
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8-EF Φ Θ Ω δ ∞ φ ε ∩
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0-F7 ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8-FF ° ∙ · √ ⁿ ² ■ nbsp
};

constexpr char32_t glyphOf(std::uint8_t b) {
  if (b < 0x20) return LowGlyphs[b];
  if (b < 0x7F) return b;
  if (b == 0x7F) return DeleteGlyph;
  return HighGlyphs[b - 0x80];
}

// The glyph of each byte but 00h and the ASCII ones, ordered by code point (the lower byte first
// where two bytes show one glyph), for the way back from a code point.
struct GlyphByte {
  char32_t codePoint;
  std::uint8_t byte;
};
constexpr auto GlyphBytes = [] {
  std::array<GlyphByte, 0x1F + 0x81> table{};
  std::size_t n = 0;
  for (int b = 1; b < 256; ++b) {
    if (b >= 0x20 && b < 0x7F) continue;
    // Insertion after every glyph not greater: bytes of one glyph stay in their order.
    const GlyphByte g{glyphOf(static_cast<std::uint8_t>(b)), static_cast<std::uint8_t>(b)};
    std::size_t at = n++;
    for (; at > 0 && table[at - 1].codePoint > g.codePoint; --at) table[at] = table[at - 1];
    table[at] = g;
  }
  return table;
}();

}  // namespace

char32_t cp437ToCodePoint(std::uint8_t b) { return glyphOf(b); }

std::optional<std::uint8_t> codePointToCp437(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return static_cast<std::uint8_t>(c);
  const auto at = std::lower_bound(GlyphBytes.begin(), GlyphBytes.end(), c,
                                   [](GlyphByte g, char32_t x) { return g.codePoint < x; });
  if (at == GlyphBytes.end() || at->codePoint != c) return std::nullopt;
  return at->byte;
}

std::string cp437(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t c = nextCodePoint(utf8, i);
    if (c < 0x80) {
      out += static_cast<char>(c);  // ASCII, control codes included, passes unchanged
    } else if (auto b = codePointToCp437(c)) {
      out += static_cast<char>(*b);
    }
  }
  return out;
}

std::string cp437ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 3);  // a glyph takes at most three bytes
  for (unsigned char b : bytes) {
    if (b >= 0x20 && b < 0x7F) {
      out += static_cast<char>(b);  // as it stands: most of a screen
    } else {
      appendUtf8(out, cp437ToCodePoint(b));
    }
  }
  return out;
}

std::string cp437TextToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 3);
  for (unsigned char b : bytes) {
    if (b < 0x80) {
      out += static_cast<char>(b);
    } else {
      appendUtf8(out, cp437ToCodePoint(b));
    }
  }
  return out;
}

}  // namespace kavo
