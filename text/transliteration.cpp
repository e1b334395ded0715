#include "text/transliteration.h"

#include "text/cp437.h"
#include "text/utf8.h"

namespace kavo {
namespace {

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

}  // namespace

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

std::string cp437Transliterated(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t c = nextCodePoint(utf8, i);
    if (const std::optional<std::string> typed = typedAsCp437(c)) {
      out += *typed;
    } else if (const auto code = codePointToCp437(c)) {
      out += static_cast<char>(*code);
    } else {
      out += '?';  // shown as missing, never dropped unseen
    }
  }
  return out;
}

}  // namespace kavo
