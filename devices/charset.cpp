#include "devices/charset.h"

#include "text/cp437.h"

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

// What typed characters that code page 437 lacks (or holds only as a glyph of its control range)
// become; checked before code page 437, so that a no-break space is typed as a blank.
struct Transliteration {
  char32_t codePoint;
  std::string_view cp437;
};
constexpr Transliteration Transliterations[] = {
    {0x0152, "OE"},   // Œ
    {0x0153, "oe"},   // œ
    {0x2018, "'"},    // ‘
    {0x2019, "'"},    // ’
    {0x201A, "'"},    // ‚
    {0x2032, "'"},    // ′
    {0x201C, "\""},   // “
    {0x201D, "\""},   // ”
    {0x201E, "\""},   // „
    {0x2010, "-"},    // hyphen
    {0x2011, "-"},    // no-break hyphen
    {0x2013, "-"},    // –
    {0x2014, "-"},    // —
    {0x2212, "-"},    // minus sign
    {0x20AC, "EUR"},  // €
    {0x2026, "..."},  // …
    {0x00D7, "x"},    // ×
    {0x00A0, " "},    // no-break space
    {0x202F, " "},    // narrow no-break space, as French typing puts before : ; ! ? and »
};

// The base letters of the Latin letters with marks, one token per code point ("-" where there is
// none), from their Unicode decompositions; ligatures give their letters (Æ AE, ß ss, Ĳ IJ).
struct BaseLetterRow {
  char32_t first;  // sixteen code points from here
  std::string_view bases;
};
constexpr BaseLetterRow BaseLetterRows[] = {
    // U+00C0  À Á Â Ã Ä Å Æ Ç È É Ê Ë Ì Í Î Ï
    {0x00C0, "A A A A A A AE C E E E E I I I I"},
    // U+00D0  Ð Ñ Ò Ó Ô Õ Ö × Ø Ù Ú Û Ü Ý Þ ß
    {0x00D0, "D N O O O O O - O U U U U Y TH ss"},
    // U+00E0  à á â ã ä å æ ç è é ê ë ì í î ï
    {0x00E0, "a a a a a a ae c e e e e i i i i"},
    // U+00F0  ð ñ ò ó ô õ ö ÷ ø ù ú û ü ý þ ÿ
    {0x00F0, "d n o o o o o - o u u u u y th y"},
    // U+0100  Ā ā Ă ă Ą ą Ć ć Ĉ ĉ Ċ ċ Č č Ď ď
    {0x0100, "A a A a A a C c C c C c C c D d"},
    // U+0110  Đ đ Ē ē Ĕ ĕ Ė ė Ę ę Ě ě Ĝ ĝ Ğ ğ
    {0x0110, "D d E e E e E e E e E e G g G g"},
    // U+0120  Ġ ġ Ģ ģ Ĥ ĥ Ħ ħ Ĩ ĩ Ī ī Ĭ ĭ Į į
    {0x0120, "G g G g H h H h I i I i I i I i"},
    // U+0130  İ ı Ĳ ĳ Ĵ ĵ Ķ ķ ĸ Ĺ ĺ Ļ ļ Ľ ľ Ŀ
    {0x0130, "I i IJ ij J j K k k L l L l L l L"},
    // U+0140  ŀ Ł ł Ń ń Ņ ņ Ň ň ŉ Ŋ ŋ Ō ō Ŏ ŏ
    {0x0140, "l L l N n N n N n - N n O o O o"},
    // U+0150  Ő ő Œ œ Ŕ ŕ Ŗ ŗ Ř ř Ś ś Ŝ ŝ Ş ş
    {0x0150, "O o OE oe R r R r R r S s S s S s"},
    // U+0160  Š š Ţ ţ Ť ť Ŧ ŧ Ũ ũ Ū ū Ŭ ŭ Ů ů
    {0x0160, "S s T t T t T t U u U u U u U u"},
    // U+0170  Ű ű Ų ų Ŵ ŵ Ŷ ŷ Ÿ Ź ź Ż ż Ž ž ſ
    {0x0170, "U u U u W w Y y Y Z z Z z Z z s"},
    // U+01A0  Ơ ơ Ƣ ƣ Ƥ ƥ Ʀ Ƨ ƨ Ʃ ƪ ƫ Ƭ ƭ Ʈ Ư
    {0x01A0, "O o - - - - - - - - - - - - - U"},
    // U+01B0  ư Ʊ Ʋ Ƴ ƴ Ƶ ƶ Ʒ Ƹ ƹ ƺ ƻ Ƽ ƽ ƾ ƿ
    {0x01B0, "u - - - - - - - - - - - - - - -"},
    // U+01C0  ǀ ǁ ǂ ǃ Ǆ ǅ ǆ Ǉ ǈ ǉ Ǌ ǋ ǌ Ǎ ǎ Ǐ
    {0x01C0, "- - - - DZ Dz dz LJ Lj lj NJ Nj nj A a I"},
    // U+01D0  ǐ Ǒ ǒ Ǔ ǔ Ǖ ǖ Ǘ ǘ Ǚ ǚ Ǜ ǜ ǝ Ǟ ǟ
    {0x01D0, "i O o U u U u U u U u U u - A a"},
    // U+01E0  Ǡ ǡ Ǣ ǣ Ǥ ǥ Ǧ ǧ Ǩ ǩ Ǫ ǫ Ǭ ǭ Ǯ ǯ
    {0x01E0, "A a - - - - G g K k O o O o - -"},
    // U+01F0  ǰ Ǳ ǲ ǳ Ǵ ǵ Ƕ Ƿ Ǹ ǹ Ǻ ǻ Ǽ ǽ Ǿ ǿ
    {0x01F0, "j DZ Dz dz G g - - N n A a - - - -"},
    // U+0200  Ȁ ȁ Ȃ ȃ Ȅ ȅ Ȇ ȇ Ȉ ȉ Ȋ ȋ Ȍ ȍ Ȏ ȏ
    {0x0200, "A a A a E e E e I i I i O o O o"},
    // U+0210  Ȑ ȑ Ȓ ȓ Ȕ ȕ Ȗ ȗ Ș ș Ț ț Ȝ ȝ Ȟ ȟ
    {0x0210, "R r R r U u U u S s T t - - H h"},
    // U+0220  Ƞ ȡ Ȣ ȣ Ȥ ȥ Ȧ ȧ Ȩ ȩ Ȫ ȫ Ȭ ȭ Ȯ ȯ
    {0x0220, "- - - - - - A a E e O o O o O o"},
    // U+0230  Ȱ ȱ Ȳ ȳ ȴ ȵ ȶ ȷ ȸ ȹ Ⱥ Ȼ ȼ Ƚ Ⱦ ȿ
    {0x0230, "O o Y y - - - - - - - - - - - -"},
    // U+1E00  Ḁ ḁ Ḃ ḃ Ḅ ḅ Ḇ ḇ Ḉ ḉ Ḋ ḋ Ḍ ḍ Ḏ ḏ
    {0x1E00, "A a B b B b B b C c D d D d D d"},
    // U+1E10  Ḑ ḑ Ḓ ḓ Ḕ ḕ Ḗ ḗ Ḙ ḙ Ḛ ḛ Ḝ ḝ Ḟ ḟ
    {0x1E10, "D d D d E e E e E e E e E e F f"},
    // U+1E20  Ḡ ḡ Ḣ ḣ Ḥ ḥ Ḧ ḧ Ḩ ḩ Ḫ ḫ Ḭ ḭ Ḯ ḯ
    {0x1E20, "G g H h H h H h H h H h I i I i"},
    // U+1E30  Ḱ ḱ Ḳ ḳ Ḵ ḵ Ḷ ḷ Ḹ ḹ Ḻ ḻ Ḽ ḽ Ḿ ḿ
    {0x1E30, "K k K k K k L l L l L l L l M m"},
    // U+1E40  Ṁ ṁ Ṃ ṃ Ṅ ṅ Ṇ ṇ Ṉ ṉ Ṋ ṋ Ṍ ṍ Ṏ ṏ
    {0x1E40, "M m M m N n N n N n N n O o O o"},
    // U+1E50  Ṑ ṑ Ṓ ṓ Ṕ ṕ Ṗ ṗ Ṙ ṙ Ṛ ṛ Ṝ ṝ Ṟ ṟ
    {0x1E50, "O o O o P p P p R r R r R r R r"},
    // U+1E60  Ṡ ṡ Ṣ ṣ Ṥ ṥ Ṧ ṧ Ṩ ṩ Ṫ ṫ Ṭ ṭ Ṯ ṯ
    {0x1E60, "S s S s S s S s S s T t T t T t"},
    // U+1E70  Ṱ ṱ Ṳ ṳ Ṵ ṵ Ṷ ṷ Ṹ ṹ Ṻ ṻ Ṽ ṽ Ṿ ṿ
    {0x1E70, "T t U u U u U u U u U u V v V v"},
    // U+1E80  Ẁ ẁ Ẃ ẃ Ẅ ẅ Ẇ ẇ Ẉ ẉ Ẋ ẋ Ẍ ẍ Ẏ ẏ
    {0x1E80, "W w W w W w W w W w X x X x Y y"},
    // U+1E90  Ẑ ẑ Ẓ ẓ Ẕ ẕ ẖ ẗ ẘ ẙ ẚ ẛ ẜ ẝ ẞ ẟ
    {0x1E90, "Z z Z z Z z h t w y - s - - - -"},
    // U+1EA0  Ạ ạ Ả ả Ấ ấ Ầ ầ Ẩ ẩ Ẫ ẫ Ậ ậ Ắ ắ
    {0x1EA0, "A a A a A a A a A a A a A a A a"},
    // U+1EB0  Ằ ằ Ẳ ẳ Ẵ ẵ Ặ ặ Ẹ ẹ Ẻ ẻ Ẽ ẽ Ế ế
    {0x1EB0, "A a A a A a A a E e E e E e E e"},
    // U+1EC0  Ề ề Ể ể Ễ ễ Ệ ệ Ỉ ỉ Ị ị Ọ ọ Ỏ ỏ
    {0x1EC0, "E e E e E e E e I i I i O o O o"},
    // U+1ED0  Ố ố Ồ ồ Ổ ổ Ỗ ỗ Ộ ộ Ớ ớ Ờ ờ Ở ở
    {0x1ED0, "O o O o O o O o O o O o O o O o"},
    // U+1EE0  Ỡ ỡ Ợ ợ Ụ ụ Ủ ủ Ứ ứ Ừ ừ Ử ử Ữ ữ
    {0x1EE0, "O o O o U u U u U u U u U u U u"},
    // U+1EF0  Ự ự Ỳ ỳ Ỵ ỵ Ỷ ỷ Ỹ ỹ Ỻ ỻ Ỽ ỽ Ỿ ỿ
    {0x1EF0, "U u Y y Y y Y y Y y - - - - - -"},
};
constexpr char32_t RowLength = 16;

// Combining marks (U+0300-U+036F): a typed base letter already stands for the pair.
constexpr char32_t FirstCombiningMark = 0x0300, LastCombiningMark = 0x036F;

constexpr bool baseLetterRowsAreWhole() {
  for (const BaseLetterRow& row : BaseLetterRows) {
    if (row.first % RowLength != 0) return false;
    std::size_t tokens = 1;
    for (char c : row.bases) tokens += c == ' ';
    if (tokens != RowLength) return false;
  }
  return true;
}
static_assert(baseLetterRowsAreWhole());

// The base letters of c, or "" when it has none.
std::string_view baseLetters(char32_t c) {
  for (const BaseLetterRow& row : BaseLetterRows) {
    if (c < row.first || c >= row.first + RowLength) continue;
    std::string_view rest = row.bases;
    for (char32_t k = c - row.first; k > 0; --k) rest.remove_prefix(rest.find(' ') + 1);
    const std::string_view token = rest.substr(0, rest.find(' '));
    return token == "-" ? std::string_view{} : token;
  }
  return {};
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
  std::optional<std::uint8_t> own;
  if (isPrintableAscii(c)) {
    own = static_cast<std::uint8_t>(c);
  } else if (set == Charset::Utf8 && c >= 0xA0) {
    appendUtf8(out, c);
    return;
  } else if (set == Charset::Latin1 && c >= 0xA0 && c <= 0xFF) {
    own = static_cast<std::uint8_t>(c);
  } else if (set == Charset::Latin9) {
    own = latin9ByteOf(c);
  }
  out += static_cast<char>(own ? *own : lookAlike(c));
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

std::optional<char32_t> characterOfByte(std::uint8_t byte, Charset set) {
  if (byte < 0x80) return byte;
  if (byte < 0xA0 || set == Charset::Ascii || set == Charset::Utf8) return std::nullopt;
  if (set == Charset::Latin9) {
    for (const Latin9Byte& l : Latin9Bytes)
      if (l.byte == byte) return l.codePoint;
  }
  return byte;
}

std::optional<std::string> typedAsCp437(char32_t c) {
  if (c < 0x80) return std::string(1, static_cast<char>(c));
  for (const Transliteration& t : Transliterations)
    if (t.codePoint == c) return std::string(t.cp437);
  // Code page 437's own characters, but not its glyphs of the control range (☺ is no Ctrl+A).
  if (const auto code = codePointToCp437(c); code && *code >= 0x80) {
    return std::string(1, static_cast<char>(*code));
  }
  if (c >= FirstCombiningMark && c <= LastCombiningMark) return std::string();
  const std::string_view base = baseLetters(c);
  if (base.empty()) return std::nullopt;
  return std::string(base);
}

}  // namespace kavo
