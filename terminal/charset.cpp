#include "terminal/charset.h"

#include "text/cp437.h"
#include "text/transliteration.h"
#include "text/utf8.h"

namespace kavo {
namespace {

// ISO-8859-15 differs from ISO-8859-1 in eight places. Source: ISO/IEC 8859-15, annex.
struct Latin9Byte {
  std::uint8_t byte;
  char32_t codePoint;
};
constexpr Latin9Byte Latin9Bytes[] = {
    {0xA4, 0x20AC},  // €
    {0xA6, 0x0160},  // Š
    {0xA8, 0x0161},  // š
    {0xB4, 0x017D},  // Ž
    {0xB8, 0x017E},  // ž
    {0xBC, 0x0152},  // Œ
    {0xBD, 0x0153},  // œ
    {0xBE, 0x0178},  // Ÿ
};

// One-column ASCII look-alikes of the glyphs that a set may lack, first match wins.
struct LookAlike {
  char32_t first, last;
  char ascii;
};
constexpr LookAlike LookAlikes[] = {
    // box drawing: the straight lines, then every corner and junction
    {0x2500, 0x2500, '-'},  // ─
    {0x2502, 0x2502, '|'},  // │
    {0x2550, 0x2550, '='},  // ═
    {0x2551, 0x2551, '|'},  // ║
    {0x2500, 0x257F, '+'},  // ┌ ┐ └ ┘ ├ ┤ ┬ ┴ ┼ ╒ ╓ ╔ ... ╬
    // blocks and shades: ▀ ▄ █ ▌ ▐ ░ ▒ ▓, and ■
    {0x2580, 0x259F, '#'},
    {0x25A0, 0x25A0, '#'},
    // dots, spaces and signs
    {0x2219, 0x2219, '.'},  // ∙
    {0x00B7, 0x00B7, '.'},  // ·
    {0x00A0, 0x00A0, ' '},  // no-break space
    {0x00D7, 0x00D7, 'x'},  // ×
    {0x00F7, 0x00F7, '/'},  // ÷
    {0x00B1, 0x00B1, '+'},  // ±
    {0x00B0, 0x00B0, 'o'},  // °
    {0x00AB, 0x00AB, '<'},  // «
    {0x00BB, 0x00BB, '>'},  // »
    {0x00A1, 0x00A1, '!'},  // ¡
    {0x00BF, 0x00BF, '?'},  // ¿
    {0x00A2, 0x00A2, 'c'},  // ¢
    {0x00A3, 0x00A3, 'L'},  // £
    {0x00A5, 0x00A5, 'Y'},  // ¥
    {0x20A7, 0x20A7, 'P'},  // ₧
    {0x0192, 0x0192, 'f'},  // ƒ
    {0x00AA, 0x00AA, 'a'},  // ª
    {0x00BA, 0x00BA, 'o'},  // º
    {0x00AC, 0x00AC, '-'},  // ¬
    {0x2310, 0x2310, '-'},  // ⌐
    {0x00B2, 0x00B2, '2'},  // ²
    {0x207F, 0x207F, 'n'},  // ⁿ
    {0x00B5, 0x00B5, 'u'},  // µ
    {0x00A7, 0x00A7, 'S'},  // §
    {0x00B6, 0x00B6, 'P'},  // ¶
    {0x2261, 0x2261, '='},  // ≡
    {0x2265, 0x2265, '>'},  // ≥
    {0x2264, 0x2264, '<'},  // ≤
    {0x2248, 0x2248, '~'},  // ≈
    {0x221A, 0x221A, 'v'},  // √
    {0x2229, 0x2229, 'n'},  // ∩
    {0x2320, 0x2321, '|'},  // ⌠ ⌡
    // Greek letters of code page 437
    {0x03B1, 0x03B1, 'a'},  // α
    {0x0393, 0x0393, 'G'},  // Γ
    {0x03C0, 0x03C0, 'p'},  // π
    {0x03A3, 0x03A3, 'S'},  // Σ
    {0x03C3, 0x03C3, 's'},  // σ
    {0x03C4, 0x03C4, 't'},  // τ
    {0x03A6, 0x03A6, 'F'},  // Φ
    {0x0398, 0x0398, 'O'},  // Θ
    {0x03A9, 0x03A9, 'O'},  // Ω
    {0x03B4, 0x03B4, 'd'},  // δ
    {0x03C6, 0x03C6, 'f'},  // φ
    {0x03B5, 0x03B5, 'e'},  // ε
    // the glyphs of the control range
    {0x2022, 0x2022, '*'},  // •
    {0x2660, 0x2666, '*'},  // ♠ ♣ ♥ ♦
    {0x263C, 0x263C, '*'},  // ☼
    {0x263A, 0x263B, 'o'},  // ☺ ☻
    {0x25CB, 0x25CB, 'o'},  // ○
    {0x25D8, 0x25D9, '#'},  // ◘ ◙
    {0x25BA, 0x25BA, '>'},  // ►
    {0x25C4, 0x25C4, '<'},  // ◄
    {0x25B2, 0x25B2, '^'},  // ▲
    {0x25BC, 0x25BC, 'v'},  // ▼
    {0x2191, 0x2191, '^'},  // ↑
    {0x2193, 0x2193, 'v'},  // ↓
    {0x2192, 0x2192, '>'},  // →
    {0x2190, 0x2190, '<'},  // ←
    {0x2194, 0x2194, '-'},  // ↔
    {0x2195, 0x2195, '|'},  // ↕
    {0x21A8, 0x21A8, '|'},  // ↨
    {0x25AC, 0x25AC, '-'},  // ▬
    {0x203C, 0x203C, '!'},  // ‼
    {0x221F, 0x221F, '+'},  // ∟
    {0x2302, 0x2302, '^'},  // ⌂
};
constexpr char NoLookAlike = '?';

// Nearer look-alikes in ISO-8859-1 and ISO-8859-15, which both have · and ¯: the half blocks of
// the title keep their shape beside the full block's #.
struct LatinLookAlike {
  char32_t codePoint;
  char32_t latin;
};
constexpr LatinLookAlike LatinLookAlikes[] = {
    {0x2219, 0x00B7},  // ∙ as ·
    {0x2580, 0x00AF},  // ▀ as ¯
    {0x2584, U'_'},    // ▄
    {0x258C, U'|'},    // ▌
    {0x2590, U'|'},    // ▐
};

std::optional<char32_t> latinLookAlike(char32_t c) {
  for (const LatinLookAlike& l : LatinLookAlikes)
    if (l.codePoint == c) return l.latin;
  return std::nullopt;
}

char lookAlike(char32_t c) {
  for (const LookAlike& l : LookAlikes)
    if (c >= l.first && c <= l.last) return l.ascii;
  const std::string_view base = baseLetters(c);
  return base.empty() ? NoLookAlike : base.front();
}

bool isPrintableAscii(char32_t c) { return c >= 0x20 && c < 0x7F; }

std::optional<std::uint8_t> latin9ByteOf(char32_t c) {
  for (const Latin9Byte& l : Latin9Bytes) {
    if (l.codePoint == c) return l.byte;
    if (l.byte == c) return std::nullopt;  // that place holds another character in Latin-9
  }
  if (c >= 0xA0 && c <= 0xFF) return static_cast<std::uint8_t>(c);
  return std::nullopt;
}

// The name's letters and digits in lower case: "ISO-8859-1" and "iso88591" are one name.
std::string squeezed(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c >= 'A' && c <= 'Z') out += static_cast<char>(c - 'A' + 'a');
    else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) out += c;
  }
  return out;
}

}  // namespace

std::string_view localeInForce(const char* lcAll, const char* lcCtype, const char* lang) {
  for (const char* value : {lcAll, lcCtype, lang})
    if (value && *value) return value;
  return {};
}

std::optional<Charset> charsetOfLocaleName(std::string_view name) {
  if (name.empty() || name == "C" || name == "POSIX") return Charset::Ascii;
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return std::nullopt;
  std::string_view codeset = name.substr(dot + 1);
  codeset = codeset.substr(0, codeset.find('@'));
  return charsetOfCodeset(codeset);
}

Charset charsetOfCodeset(std::string_view codeset) {
  const std::string name = squeezed(codeset);
  if (name == "utf8") return Charset::Utf8;
  if (name == "iso88591") return Charset::Latin1;
  if (name == "iso885915") return Charset::Latin9;
  return Charset::Ascii;
}

void appendShown(std::string& out, char32_t c, Charset set) {
  // A character an 8-bit set lacks is shown as its Latin look-alike, when there is one.
  for (;;) {
    std::optional<std::uint8_t> own;
    if (isPrintableAscii(c)) {
      own = static_cast<std::uint8_t>(c);
    } else if (set == Charset::Utf8 && c >= 0xA0) {
      appendUtf8(out, c);
      return;
    } else if (c >= 0x80) {
      own = byteOfCharacter(c, set);
    }
    if (!own && (set == Charset::Latin1 || set == Charset::Latin9)) {
      if (const std::optional<char32_t> latin = latinLookAlike(c)) {
        c = *latin;
        continue;
      }
    }
    out += static_cast<char>(own ? *own : lookAlike(c));
    return;
  }
}

std::string showCp437(std::string_view cp437Bytes, Charset set) {
  if (set == Charset::Utf8) return cp437ToUtf8(cp437Bytes);
  std::string out;
  out.reserve(cp437Bytes.size());
  for (unsigned char b : cp437Bytes) appendShown(out, cp437ToCodePoint(b), set);
  return out;
}

std::string showUtf8(std::string_view utf8, Charset set) {
  if (set == Charset::Utf8) return std::string(utf8);
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) appendShown(out, nextCodePoint(utf8, i), set);
  return out;
}

std::optional<std::uint8_t> byteOfCharacter(char32_t c, Charset set) {
  if (c < 0x80) return static_cast<std::uint8_t>(c);
  if (set == Charset::Latin1 && c >= 0xA0 && c <= 0xFF) return static_cast<std::uint8_t>(c);
  if (set == Charset::Latin9) return latin9ByteOf(c);
  return std::nullopt;
}

std::optional<char32_t> characterOfByte(std::uint8_t byte, Charset set) {
  if (byte < 0x80) return byte;
  if (byte < 0xA0 || set == Charset::Ascii || set == Charset::Utf8) return std::nullopt;
  if (set == Charset::Latin9) {
    for (const Latin9Byte& l : Latin9Bytes)
      if (l.byte == byte) return l.codePoint;
  }
  return byte;
}

}  // namespace kavo
