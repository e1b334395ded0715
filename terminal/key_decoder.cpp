#include "terminal/key_decoder.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>

#include "terminal/key_codes.h"
#include "text/transliteration.h"
#include "text/utf8.h"

namespace kavo {
namespace {

constexpr int Ext = 0x100;  // flag on a key value: sent as 0, then the scan code in the low byte
constexpr char Esc = '\x1b';
// A sequence longer than this without its final byte is cut off and dropped to its end.
constexpr std::size_t MaxSequenceBytes = 32;

// xterm's modifier parameter minus one; Meta is taken as Alt.
constexpr int Shift = 1, Alt = 2, Ctrl = 4, Meta = 8;

// clang-format off
enum class PcKey {
  Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Tab, Enter,
  Count
};
// clang-format on

// What the PC keyboard gives for a key alone and with one modifier (Alt wins over Ctrl over
// Shift). Source: the PC BIOS keyboard service's extended codes (INT 16h, enhanced keyboard).
struct PcCodes {
  PcKey key;
  int plain, shift, ctrl, alt;
};
// clang-format off
constexpr PcCodes PcKeyCodes[] = {
    // key          plain                       shift                 ctrl                       alt
    {PcKey::Up,     Ext | ScanCode::Up,         Ext | ScanCode::Up,    Ext | 141,                 Ext | 152},
    {PcKey::Down,   Ext | ScanCode::Down,       Ext | ScanCode::Down,  Ext | 145,                 Ext | 160},
    {PcKey::Left,   Ext | ScanCode::Left,       Ext | ScanCode::Left,  Ext | ScanCode::CtrlLeft,  Ext | 155},
    {PcKey::Right,  Ext | ScanCode::Right,      Ext | ScanCode::Right, Ext | ScanCode::CtrlRight, Ext | 157},
    {PcKey::Home,   Ext | ScanCode::Home,       Ext | ScanCode::Home,  Ext | ScanCode::CtrlHome,  Ext | 151},
    {PcKey::End,    Ext | ScanCode::End,        Ext | ScanCode::End,   Ext | ScanCode::CtrlEnd,   Ext | 159},
    {PcKey::PgUp,   Ext | ScanCode::PgUp,       Ext | ScanCode::PgUp,  Ext | ScanCode::CtrlPgUp,  Ext | 153},
    {PcKey::PgDn,   Ext | ScanCode::PgDn,       Ext | ScanCode::PgDn,  Ext | ScanCode::CtrlPgDn,  Ext | 161},
    {PcKey::Ins,    Ext | ScanCode::Ins,        Ext | ScanCode::Ins,   Ext | 146,                 Ext | 162},
    {PcKey::Del,    Ext | ScanCode::Del,        Ext | ScanCode::Del,   Ext | 147,                 Ext | 163},
    {PcKey::F1,     Ext | ScanCode::F1,         Ext | 84,              Ext | 94,                  Ext | 104},
    {PcKey::F2,     Ext | ScanCode::F2,         Ext | 85,              Ext | 95,                  Ext | 105},
    {PcKey::F3,     Ext | ScanCode::F3,         Ext | 86,              Ext | 96,                  Ext | 106},
    {PcKey::F4,     Ext | ScanCode::F4,         Ext | 87,              Ext | 97,                  Ext | 107},
    {PcKey::F5,     Ext | ScanCode::F5,         Ext | 88,              Ext | 98,                  Ext | 108},
    {PcKey::F6,     Ext | ScanCode::F6,         Ext | 89,              Ext | 99,                  Ext | 109},
    {PcKey::F7,     Ext | ScanCode::F7,         Ext | 90,              Ext | 100,                 Ext | 110},
    {PcKey::F8,     Ext | ScanCode::F8,         Ext | 91,              Ext | 101,                 Ext | 111},
    {PcKey::F9,     Ext | ScanCode::F9,         Ext | 92,              Ext | 102,                 Ext | 112},
    {PcKey::F10,    Ext | ScanCode::F10,        Ext | 93,              Ext | 103,                 Ext | 113},
    {PcKey::F11,    Ext | ScanCode::F11,        Ext | 135,             Ext | 137,                 Ext | 139},
    {PcKey::F12,    Ext | ScanCode::F12,        Ext | 136,             Ext | 138,                 Ext | 140},
    {PcKey::Tab,    KeyCode::Tab,               Ext | ScanCode::ShiftTab, Ext | 148,              Ext | 165},
    {PcKey::Enter,  KeyCode::Enter,             KeyCode::Enter,        KeyCode::LineFeed,         Ext | 28},
};
// clang-format on
static_assert(std::size(PcKeyCodes) == static_cast<std::size_t>(PcKey::Count));
constexpr bool pcKeyCodesInOrder() {
  for (std::size_t i = 0; i < std::size(PcKeyCodes); ++i)
    if (PcKeyCodes[i].key != static_cast<PcKey>(i)) return false;
  return true;
}
static_assert(pcKeyCodesInOrder());

// The key sequences, by terminal family. A row names the key and the modifiers that the
// sequence itself carries; xterm's modifier parameters ("\x1b[1;5C", "\x1b[5;3~", "\x1bO2P") and
// rxvt's endings '$' Shift, '^' Ctrl, '@' Ctrl+Shift ("\x1b[5^") apply to these rows by one rule.
struct KeySequence {
  std::string_view bytes;
  PcKey key;
  int modifiers;
};
// clang-format off
constexpr KeySequence KeySequences[] = {
    // xterm, normal and application cursor keys (CSI and SS3), F1-F12, Shift+Tab, keypad Enter
    {"\x1b[A",    PcKey::Up,    0},
    {"\x1b[B",    PcKey::Down,  0},
    {"\x1b[C",    PcKey::Right, 0},
    {"\x1b[D",    PcKey::Left,  0},
    {"\x1b[H",    PcKey::Home,  0},
    {"\x1b[F",    PcKey::End,   0},
    {"\x1bOA",    PcKey::Up,    0},
    {"\x1bOB",    PcKey::Down,  0},
    {"\x1bOC",    PcKey::Right, 0},
    {"\x1bOD",    PcKey::Left,  0},
    {"\x1bOH",    PcKey::Home,  0},
    {"\x1bOF",    PcKey::End,   0},
    {"\x1bOP",    PcKey::F1,    0},
    {"\x1bOQ",    PcKey::F2,    0},
    {"\x1bOR",    PcKey::F3,    0},
    {"\x1bOS",    PcKey::F4,    0},
    {"\x1b[15~",  PcKey::F5,    0},
    {"\x1b[17~",  PcKey::F6,    0},
    {"\x1b[18~",  PcKey::F7,    0},
    {"\x1b[19~",  PcKey::F8,    0},
    {"\x1b[20~",  PcKey::F9,    0},
    {"\x1b[21~",  PcKey::F10,   0},
    {"\x1b[23~",  PcKey::F11,   0},
    {"\x1b[24~",  PcKey::F12,   0},
    {"\x1b[Z",    PcKey::Tab,   Shift},
    {"\x1bOM",    PcKey::Enter, 0},
    // VT220 editing keys and F1-F4 (also the Linux console's, and tmux's and screen's Home and
    // End; tmux and screen send the xterm rows above for the rest)
    {"\x1b[1~",   PcKey::Home,  0},
    {"\x1b[2~",   PcKey::Ins,   0},
    {"\x1b[3~",   PcKey::Del,   0},
    {"\x1b[4~",   PcKey::End,   0},
    {"\x1b[5~",   PcKey::PgUp,  0},
    {"\x1b[6~",   PcKey::PgDn,  0},
    {"\x1b[11~",  PcKey::F1,    0},
    {"\x1b[12~",  PcKey::F2,    0},
    {"\x1b[13~",  PcKey::F3,    0},
    {"\x1b[14~",  PcKey::F4,    0},
    // rxvt: Home and End, shifted and Ctrl arrows
    {"\x1b[7~",   PcKey::Home,  0},
    {"\x1b[8~",   PcKey::End,   0},
    {"\x1b[a",    PcKey::Up,    Shift},
    {"\x1b[b",    PcKey::Down,  Shift},
    {"\x1b[c",    PcKey::Right, Shift},
    {"\x1b[d",    PcKey::Left,  Shift},
    {"\x1bOa",    PcKey::Up,    Ctrl},
    {"\x1bOb",    PcKey::Down,  Ctrl},
    {"\x1bOc",    PcKey::Right, Ctrl},
    {"\x1bOd",    PcKey::Left,  Ctrl},
    // Linux console F1-F5
    {"\x1b[[A",   PcKey::F1,    0},
    {"\x1b[[B",   PcKey::F2,    0},
    {"\x1b[[C",   PcKey::F3,    0},
    {"\x1b[[D",   PcKey::F4,    0},
    {"\x1b[[E",   PcKey::F5,    0},
};
// clang-format on
constexpr bool keySequencesUnique() {
  for (std::size_t i = 0; i < std::size(KeySequences); ++i)
    for (std::size_t j = i + 1; j < std::size(KeySequences); ++j)
      if (KeySequences[i].bytes == KeySequences[j].bytes) return false;
  return true;
}
static_assert(keySequencesUnique());

// Alt+key arrives as Esc then the key; the PC gives each its scan code, along the keyboard rows.
struct AltRow {
  std::string_view keys;
  int firstScanCode;
};
// clang-format off
constexpr AltRow AltRows[] = {
    {"1234567890-=", 120},
    {"qwertyuiop",   16},
    {"asdfghjkl",    30},
    {"zxcvbnm",      44},
};
// clang-format on

enum class Outcome { Complete, Partial, Invalid };

// What one decoding step found at the start of the pending bytes.
struct Step {
  Outcome outcome = Outcome::Invalid;
  std::size_t length = 1;  // bytes used up (Complete) or dropped (Invalid)
  int key = -1;            // key value to hand out, -1 for none
  std::string typed;  // CP437 codes of a typed character's transliteration, handed out after key
  std::optional<MouseReport> mouse;
  bool overlong = false;  // the sequence was cut off: drop the rest of it as it comes
};

Step complete(std::size_t length, int key = -1) {
  return {Outcome::Complete, length, key, {}, {}, false};
}
Step dropped(std::size_t length) { return {Outcome::Invalid, length, -1, {}, {}, false}; }
Step partial() { return {Outcome::Partial, 0, -1, {}, {}, false}; }
Step cutOff(std::size_t length) { return {Outcome::Invalid, length, -1, {}, {}, true}; }
// A prefix that may still grow: wait, unless the wait is over, when it is dropped.
Step partialOrDropped(std::string_view bytes, bool timedOut) {
  return timedOut ? dropped(bytes.size()) : partial();
}

unsigned char byteAt(std::string_view bytes, std::size_t i) {
  return static_cast<unsigned char>(bytes[i]);
}
bool isParameterByte(unsigned char c) { return c >= 0x30 && c <= 0x3F; }
bool isIntermediateByte(unsigned char c) { return c >= 0x20 && c <= 0x2F && c != '$'; }
// rxvt ends its shifted keys with '$', which is otherwise an intermediate byte.
bool isFinalByte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || c == '$'; }

std::optional<KeySequence> findSequence(std::string_view bytes) {
  for (const KeySequence& s : KeySequences)
    if (s.bytes == bytes) return s;
  return std::nullopt;
}

int pcCode(PcKey key, int modifiers) {
  const PcCodes& c = PcKeyCodes[static_cast<int>(key)];
  if (modifiers & (Alt | Meta)) return c.alt;
  if (modifiers & Ctrl) return c.ctrl;
  if (modifiers & Shift) return c.shift;
  return c.plain;
}

std::optional<int> altKey(unsigned char c) {
  if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
  for (const AltRow& row : AltRows)
    if (auto at = row.keys.find(static_cast<char>(c)); at != std::string_view::npos)
      return Ext | (row.firstScanCode + static_cast<int>(at));
  return std::nullopt;
}

// The ';'-separated decimal fields of a parameter string (an empty field is 0).
struct Fields {
  static constexpr int Max = 4;
  std::array<int, Max> value{};
  int count = 0;
};
std::optional<Fields> parseFields(std::string_view params) {
  Fields f;
  if (params.empty()) return f;
  f.count = 1;
  for (char c : params) {
    if (c == ';') {
      if (++f.count > Fields::Max) return std::nullopt;
    } else if (c >= '0' && c <= '9') {
      int& v = f.value[f.count - 1];
      v = std::min(v * 10 + (c - '0'), 99999);
    } else {
      return std::nullopt;
    }
  }
  return f;
}

// xterm's modifier parameter: 1 (or 0, its default) none, 2 Shift, 3 Alt, 5 Ctrl ... 16.
std::optional<int> modifiersOf(int parameter) {
  if (parameter <= 1) return 0;
  if (parameter > 16) return std::nullopt;
  return parameter - 1;
}

// The key value of a sequence, -1 when it names no key of ours; introducer is '[' (CSI) or
// 'O' (SS3).
int keyOfSequence(char introducer, std::string_view params, unsigned char final) {
  const std::optional<Fields> f = parseFields(params);
  if (!f) return -1;
  std::optional<KeySequence> row;
  std::optional<int> modifiers = 0;
  if (introducer == '[' && (final == '~' || final == '$' || final == '^' || final == '@')) {
    // "\x1b[5~", "\x1b[5;5~", rxvt's "\x1b[5^"
    if (f->count == 0 || f->count > 2 || (final != '~' && f->count == 2)) return -1;
    row = findSequence("\x1b[" + std::to_string(f->value[0]) + "~");
    if (final == '~' && f->count == 2) modifiers = modifiersOf(f->value[1]);
    if (final == '$') modifiers = Shift;
    if (final == '^') modifiers = Ctrl;
    if (final == '@') modifiers = Ctrl | Shift;
  } else {
    // "\x1b[A", "\x1b[1;5A", "\x1bO5P", "\x1b[1;2P" (the letters of the SS3 rows in CSI form)
    const std::string letter(1, static_cast<char>(final));
    if (f->count == 2 && f->value[0] <= 1) {
      modifiers = modifiersOf(f->value[1]);
    } else if (introducer == 'O' && f->count == 1) {
      modifiers = modifiersOf(f->value[0]);
    } else if (f->count != 0) {
      return -1;
    }
    row = findSequence(std::string{Esc, introducer} + letter);
    const char other = introducer == '[' ? 'O' : '[';
    if (!row && f->count != 0) row = findSequence(std::string{Esc, other} + letter);
  }
  if (!row || !modifiers) return -1;
  return pcCode(row->key, row->modifiers | *modifiers);
}

// The DOS driver's bit for xterm's button number 0 left, 1 middle, 2 right.
constexpr int ButtonBits[] = {1, 4, 2};

// "\x1b[<b;x;yM" press, "...m" release (mode 1006). Wheel and motion reports are ignored.
std::optional<MouseReport> sgrMouse(std::string_view params, unsigned char final) {
  const std::optional<Fields> f = parseFields(params.substr(1));
  if (!f || f->count != 3) return std::nullopt;
  const int b = f->value[0], column = f->value[1], row = f->value[2];
  if ((b & (32 | 64 | 128)) || (b & 3) == 3 || column < 1 || row < 1) return std::nullopt;
  return MouseReport{ButtonBits[b & 3], final == 'M', column, row};
}

// "\x1b[M" and three bytes, each 32 more than its value (mode 1000). Button 3 is a release of
// whichever buttons were down.
Step x10Mouse(std::string_view bytes, bool timedOut) {
  constexpr std::size_t Length = 6;
  if (bytes.size() < Length) return partialOrDropped(bytes, timedOut);
  const int b = byteAt(bytes, 3) - 32, column = byteAt(bytes, 4) - 32, row = byteAt(bytes, 5) - 32;
  Step s = complete(Length);
  if (b < 0 || (b & (32 | 64 | 128)) || column < 1 || row < 1) return s;
  if ((b & 3) == 3) {
    s.mouse = MouseReport{1 | 2 | 4, false, column, row};
  } else {
    s.mouse = MouseReport{ButtonBits[b & 3], true, column, row};
  }
  return s;
}

// From "\x1b[": the Linux console's F-keys, X10 mouse, or a control sequence of parameter,
// intermediate and final bytes.
Step decodeCsi(std::string_view bytes, bool timedOut) {
  if (bytes.size() < 3) return partialOrDropped(bytes, timedOut);
  if (bytes[2] == '[') {
    if (bytes.size() < 4) return partialOrDropped(bytes, timedOut);
    if (!isFinalByte(byteAt(bytes, 3))) return dropped(3);
    const auto row = findSequence(bytes.substr(0, 4));
    return complete(4, row ? pcCode(row->key, row->modifiers) : -1);
  }
  if (bytes[2] == 'M') return x10Mouse(bytes, timedOut);

  std::size_t i = 2;
  while (i < bytes.size() && i < MaxSequenceBytes && isParameterByte(byteAt(bytes, i))) ++i;
  const std::size_t paramsEnd = i;
  while (i < bytes.size() && i < MaxSequenceBytes && isIntermediateByte(byteAt(bytes, i))) ++i;
  if (i >= MaxSequenceBytes) return cutOff(i);
  if (i == bytes.size()) return partialOrDropped(bytes, timedOut);
  const unsigned char final = byteAt(bytes, i);
  if (!isFinalByte(final)) return dropped(i);  // broken off: the byte starts afresh

  Step s = complete(i + 1);
  if (paramsEnd != i) return s;  // intermediates: no key of ours
  const std::string_view params = bytes.substr(2, paramsEnd - 2);
  if (!params.empty() && params[0] == '<' && (final == 'M' || final == 'm')) {
    s.mouse = sgrMouse(params, final);
  } else {
    s.key = keyOfSequence('[', params, final);
  }
  return s;
}

// From "\x1bO": SS3 keys, with an optional modifier parameter of older xterms.
Step decodeSs3(std::string_view bytes, bool timedOut) {
  std::size_t i = 2;
  while (i < bytes.size() && i < MaxSequenceBytes && isParameterByte(byteAt(bytes, i))) ++i;
  if (i >= MaxSequenceBytes) return cutOff(i);
  if (i == bytes.size()) return partialOrDropped(bytes, timedOut);
  const unsigned char final = byteAt(bytes, i);
  if (!isFinalByte(final) || final == '$') return i == 2 ? complete(2, *altKey('O')) : dropped(i);
  return complete(i + 1, keyOfSequence('O', bytes.substr(2, i - 2), final));
}

Step decodeEscape(std::string_view bytes, bool timedOut) {
  if (bytes.size() == 1) return timedOut ? complete(1, KeyCode::Esc) : partial();
  const unsigned char next = byteAt(bytes, 1);
  // Esc and '[' or 'O' alone when the wait is over: Esc then '[', or Alt+O.
  const bool aloneAfterWait = timedOut && bytes.size() == 2;
  if (next == '[') return aloneAfterWait ? complete(1, KeyCode::Esc) : decodeCsi(bytes, timedOut);
  if (next == 'O') return aloneAfterWait ? complete(2, *altKey('O')) : decodeSs3(bytes, timedOut);
  if (auto alt = altKey(next)) return complete(2, *alt);
  return complete(1, KeyCode::Esc);  // Esc, then the next byte on its own
}

// A typed character as CP437 codes: its own, its transliteration, or the code of a character
// that has none.
Step typedCharacter(std::size_t length, char32_t c) {
  Step s = complete(length);
  if (const std::optional<std::string> codes = typedAsCp437(c)) {
    s.typed = *codes;
  } else {
    s.key = KeyCode::Untranslatable;
  }
  return s;
}

// A UTF-8 character; invalid forms are dropped.
Step typedUtf8(std::string_view bytes, bool timedOut) {
  const Utf8Sequence seq = decodeUtf8(bytes, 0);
  switch (seq.kind) {
    case Utf8Sequence::Kind::Character: return typedCharacter(seq.length, seq.codePoint);
    case Utf8Sequence::Kind::Truncated: return partialOrDropped(bytes, timedOut);
    case Utf8Sequence::Kind::Invalid: break;
  }
  return dropped(seq.length);
}

// A byte from 80h up: a UTF-8 sequence, or one character of an 8-bit set (its controls
// 80h-9Fh dropped). A terminal under the C locale may still send UTF-8: it is taken as such.
Step decodeHighByte(const KeyDecoder& d, std::string_view bytes, bool timedOut) {
  if (d.charset == Charset::Utf8 || d.charset == Charset::Ascii) return typedUtf8(bytes, timedOut);
  const std::optional<char32_t> c = characterOfByte(byteAt(bytes, 0), d.charset);
  return c ? typedCharacter(1, *c) : dropped(1);
}

Step decodeOne(const KeyDecoder& d, std::string_view bytes, bool timedOut) {
  const unsigned char c = byteAt(bytes, 0);
  if (c == Esc) return decodeEscape(bytes, timedOut);
  if (c >= 0x80) return decodeHighByte(d, bytes, timedOut);
  if (c == 0x7F || c == 0x08) return complete(1, KeyCode::Backspace);
  if (c == '\r') return complete(1, KeyCode::Enter);
  if (c == '\n') return complete(1, d.lineFeedIsEnter ? KeyCode::Enter : KeyCode::LineFeed);
  if (c == 0) return complete(1, Ext | 3);  // Ctrl+@, an extended key on the PC
  return complete(1, c);
}

void emit(const Step& s, DecodedInput& out) {
  if (s.key >= 0) {
    if (s.key & Ext) out.codes.push_back(0);
    out.codes.push_back(s.key & 0xFF);
  }
  for (unsigned char code : s.typed) out.codes.push_back(code);
  if (s.mouse) out.mouse.push_back(*s.mouse);
}

// Decodes the pending bytes as far as they go; with timedOut nothing is left waiting.
void run(KeyDecoder& d, bool timedOut, DecodedInput& out) {
  const std::string_view all = d.pending;
  std::size_t at = 0;
  while (at < all.size()) {
    if (d.discarding) {
      const unsigned char c = byteAt(all, at);
      if (isParameterByte(c) || isIntermediateByte(c)) {
        ++at;
        continue;
      }
      d.discarding = false;
      if (isFinalByte(c)) {
        ++at;
        continue;
      }
    }
    const Step s = decodeOne(d, all.substr(at), timedOut);
    if (s.outcome == Outcome::Partial) break;
    emit(s, out);
    at += std::max<std::size_t>(s.length, 1);
    if (s.overlong) d.discarding = true;
  }
  d.pending.erase(0, at);
}

}  // namespace

void decodeBytes(KeyDecoder& d, std::string_view bytes, std::int64_t nowMs, DecodedInput& out) {
  if (bytes.empty()) return;
  decodeTimeout(d, nowMs, out);  // what waited too long is resolved before the new bytes
  d.pending.append(bytes);
  d.lastByteMs = nowMs;
  run(d, false, out);
}

void decodeTimeout(KeyDecoder& d, std::int64_t nowMs, DecodedInput& out) {
  if (msUntilTimeout(d, nowMs) != 0) return;
  d.discarding = false;
  run(d, true, out);
}

int msUntilTimeout(const KeyDecoder& d, std::int64_t nowMs) {
  if (d.pending.empty() && !d.discarding) return -1;
  const std::int64_t left = d.lastByteMs + EscTimeoutMs - nowMs;
  return static_cast<int>(std::clamp<std::int64_t>(left, 0, EscTimeoutMs));
}

}  // namespace kavo
