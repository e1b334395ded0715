/*
 * Feeds raw terminal bytes to a KeyDecoder and compares the key codes and mouse reports it appends
 * to a DecodedInput. A plain character gives one code, while an extended key gives a 0 followed by
 * its scan code. The time in milliseconds is an argument, so the tests run the Esc timer without
 * waiting. Byte sequences that are complete by themselves go through expectKeysAtOnce; those whose
 * end depends on time are followed by decodeTimeout. Throughout, msUntilTimeout tells whether
 * bytes are still held back, with -1 for none.
 */
#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <random>

namespace kavo {
namespace {

using Codes = std::vector<int>;

struct KeyCase {
  const char* name;
  // A string literal converts only up to its first NUL, so the Ctrl+@ row builds its byte with
  // std::string(1, '\0').
  std::string bytes;
  // An extended key takes two entries, as Up does with {0, 72}; Enter takes one, {13}.
  Codes codes;
};

// Feeds the bytes at once and returns what comes out before any timeout.
DecodedInput decodeNow(KeyDecoder& d, std::string_view bytes, std::int64_t nowMs = 0) {
  // The result starts empty on each call, so codes from earlier feeds are not in it. Tests that
  // collect over several feeds pass their own DecodedInput to decodeBytes instead.
  DecodedInput out;
  decodeBytes(d, bytes, nowMs, out);
  return out;
}

// Feeds the bytes at once, then lets the Esc timer run out.
DecodedInput decodeAll(std::string_view bytes) {
  KeyDecoder d;
  DecodedInput out = decodeNow(d, bytes);
  // The bytes were fed at time 0, so EscTimeoutMs is the first moment at which the wait is over.
  // What it resolves is added behind the codes already in out.
  decodeTimeout(d, EscTimeoutMs, out);
  return out;
}

// A complete key sequence must come out at once, with nothing left waiting for the Esc timer.
void expectKeysAtOnce(const std::vector<KeyCase>& cases) {
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new decoder for each row keeps bytes left over by a failing row from changing the result
    // of the next one.
    KeyDecoder d;
    EXPECT_EQ(decodeNow(d, c.bytes).codes, c.codes);
    EXPECT_EQ(msUntilTimeout(d, 0), -1);
  }
}

// The cursor keys come in two forms, after Esc [ and after Esc O, and both must give the same scan
// code. Keypad Enter gives the bare 13 of the main Enter key, not an extended pair.
TEST(KeyDecoder, xtermKeys) {
  // clang-format off
  expectKeysAtOnce({
      {"Up CSI",         "\x1b[A",     {0, 72}},
      {"Down CSI",       "\x1b[B",     {0, 80}},
      {"Right CSI",      "\x1b[C",     {0, 77}},
      {"Left CSI",       "\x1b[D",     {0, 75}},
      {"Home CSI",       "\x1b[H",     {0, 71}},
      {"End CSI",        "\x1b[F",     {0, 79}},
      {"Up SS3",         "\x1bOA",     {0, 72}},
      {"Down SS3",       "\x1bOB",     {0, 80}},
      {"Right SS3",      "\x1bOC",     {0, 77}},
      {"Left SS3",       "\x1bOD",     {0, 75}},
      {"Home SS3",       "\x1bOH",     {0, 71}},
      {"End SS3",        "\x1bOF",     {0, 79}},
      {"F1",             "\x1bOP",     {0, 59}},
      {"F2",             "\x1bOQ",     {0, 60}},
      {"F3",             "\x1bOR",     {0, 61}},
      {"F4",             "\x1bOS",     {0, 62}},
      {"F5",             "\x1b[15~",   {0, 63}},
      {"F6",             "\x1b[17~",   {0, 64}},
      {"F7",             "\x1b[18~",   {0, 65}},
      {"F8",             "\x1b[19~",   {0, 66}},
      {"F9",             "\x1b[20~",   {0, 67}},
      {"F10",            "\x1b[21~",   {0, 68}},
      {"F11",            "\x1b[23~",   {0, 133}},
      {"F12",            "\x1b[24~",   {0, 134}},
      {"Shift+Tab",      "\x1b[Z",     {0, 15}},
      {"keypad Enter",   "\x1bOM",     {13}},
  });
  // clang-format on
}

// The modifier parameter is 1 plus a sum of bits: Shift 1, Alt 2, Ctrl 4, Meta 8. So 5 is Ctrl, 6
// is Ctrl+Shift and 7 is Ctrl+Alt. Alt wins over Ctrl (7 with Left gives 155, not 115), and Ctrl
// wins over Shift. Shift alone changes nothing on the cursor keys but gives function keys their
// own codes, such as 84 for Shift+F1.
TEST(KeyDecoder, xtermModifierParameters) {
  // clang-format off
  expectKeysAtOnce({
      {"Ctrl+Left",          "\x1b[1;5D",   {0, 115}},
      {"Ctrl+Right",         "\x1b[1;5C",   {0, 116}},
      {"Ctrl+End",           "\x1b[1;5F",   {0, 117}},
      {"Ctrl+Home",          "\x1b[1;5H",   {0, 119}},
      {"Ctrl+PgUp",          "\x1b[5;5~",   {0, 132}},
      {"Ctrl+PgDn",          "\x1b[6;5~",   {0, 118}},
      {"Ctrl+Del",           "\x1b[3;5~",   {0, 147}},
      {"Ctrl+Up",            "\x1b[1;5A",   {0, 141}},
      {"Alt+Up",             "\x1b[1;3A",   {0, 152}},
      {"Alt+PgDn",           "\x1b[6;3~",   {0, 161}},
      {"Shift+Up is Up",     "\x1b[1;2A",   {0, 72}},
      {"Shift+End is End",   "\x1b[1;2F",   {0, 79}},
      {"Ctrl+Shift+Left",    "\x1b[1;6D",   {0, 115}},
      {"Ctrl+Alt+Left",      "\x1b[1;7D",   {0, 155}},
      {"Shift+F1",           "\x1b[1;2P",   {0, 84}},
      {"Ctrl+F4",            "\x1b[1;5S",   {0, 97}},
      {"Ctrl+F5",            "\x1b[15;5~",  {0, 98}},
      {"Alt+F10",            "\x1b[21;3~",  {0, 113}},
      {"Shift+F12",          "\x1b[24;2~",  {0, 136}},
      {"Alt+F12",            "\x1b[24;3~",  {0, 140}},
      {"Meta+Right as Alt",  "\x1b[1;9C",   {0, 157}},
      {"old xterm Ctrl+Left", "\x1bO5D",    {0, 115}},
      {"old xterm Shift+F1", "\x1bO2P",     {0, 84}},
      {"modifier 1 is none", "\x1b[1;1A",   {0, 72}},
  });
  // clang-format on
}

// Here the number before the tilde selects the key, so Home and End are 1 and 4 instead of the
// letters H and F.
TEST(KeyDecoder, vt220Keys) {
  // clang-format off
  expectKeysAtOnce({
      {"Home",  "\x1b[1~",   {0, 71}},
      {"Ins",   "\x1b[2~",   {0, 82}},
      {"Del",   "\x1b[3~",   {0, 83}},
      {"End",   "\x1b[4~",   {0, 79}},
      {"PgUp",  "\x1b[5~",   {0, 73}},
      {"PgDn",  "\x1b[6~",   {0, 81}},
      {"F1",    "\x1b[11~",  {0, 59}},
      {"F2",    "\x1b[12~",  {0, 60}},
      {"F3",    "\x1b[13~",  {0, 61}},
      {"F4",    "\x1b[14~",  {0, 62}},
  });
  // clang-format on
}

// This terminal puts the modifier in the last byte: ^ for Ctrl, $ for Shift, @ for both. The $
// lies in the range that normally comes before a final byte, so the decoder has to accept it as an
// end or the key would wait for the timer. Lowercase arrow letters mean Shift after Esc [ and Ctrl
// after Esc O.
TEST(KeyDecoder, rxvtKeys) {
  // clang-format off
  expectKeysAtOnce({
      {"Home",             "\x1b[7~",   {0, 71}},
      {"End",              "\x1b[8~",   {0, 79}},
      {"Ctrl+Home",        "\x1b[7^",   {0, 119}},
      {"Ctrl+End",         "\x1b[8^",   {0, 117}},
      {"Ctrl+PgUp",        "\x1b[5^",   {0, 132}},
      {"Ctrl+PgDn",        "\x1b[6^",   {0, 118}},
      {"Ctrl+F1",          "\x1b[11^",  {0, 94}},
      {"Shift+Home",       "\x1b[7$",   {0, 71}},
      {"Shift+F2",         "\x1b[12$",  {0, 85}},
      {"Ctrl+Shift+Ins",   "\x1b[2@",   {0, 146}},
      {"Shift+Up",         "\x1b[a",    {0, 72}},
      {"Shift+Left",       "\x1b[d",    {0, 75}},
      {"Ctrl+Up",          "\x1bOa",    {0, 141}},
      {"Ctrl+Down",        "\x1bOb",    {0, 145}},
      {"Ctrl+Right",       "\x1bOc",    {0, 116}},
      {"Ctrl+Left",        "\x1bOd",    {0, 115}},
  });
  // clang-format on
}

// The second [ lies in the range of final bytes, yet it must not end the sequence: one more letter
// follows and names the function key. Ending early would leave a stray A to E as typed text.
TEST(KeyDecoder, linuxConsoleKeys) {
  // clang-format off
  expectKeysAtOnce({
      {"F1",    "\x1b[[A",  {0, 59}},
      {"F2",    "\x1b[[B",  {0, 60}},
      {"F3",    "\x1b[[C",  {0, 61}},
      {"F4",    "\x1b[[D",  {0, 62}},
      {"F5",    "\x1b[[E",  {0, 63}},
      {"F6",    "\x1b[17~", {0, 64}},
      {"Home",  "\x1b[1~",  {0, 71}},
      {"End",   "\x1b[4~",  {0, 79}},
  });
  // clang-format on
}

// These terminals mix the families: Home and End are numbered, F1 follows Esc O, and modified
// arrows carry the parameter 1;5. The decoder must therefore accept the forms side by side,
// without being told which terminal sent them.
TEST(KeyDecoder, tmuxAndScreenKeys) {
  // clang-format off
  expectKeysAtOnce({
      {"Home",               "\x1b[1~",    {0, 71}},
      {"End",                "\x1b[4~",    {0, 79}},
      {"F1",                 "\x1bOP",     {0, 59}},
      {"application Up",     "\x1bOA",     {0, 72}},
      {"xterm-keys Ctrl+Left", "\x1b[1;5D", {0, 115}},
  });
  // clang-format on
}

// Both bytes in use for Backspace give 8. NUL becomes the pair {0, 3}, because a bare 0 would make
// a reader take the next code for a scan code.
TEST(KeyDecoder, charactersAndControlKeys) {
  // clang-format off
  expectKeysAtOnce({
      {"letter",           "a",        {97}},
      {"text",             "Oui 1",    {'O', 'u', 'i', ' ', '1'}},
      {"Backspace 7Fh",    "\x7f",     {8}},
      {"Backspace 08h",    "\x08",     {8}},
      {"Enter CR",         "\r",       {13}},
      {"Enter LF",         "\n",       {13}},
      {"Tab",              "\t",       {9}},
      {"Ctrl+A",           "\x01",     {1}},
      {"Ctrl+@ (NUL) is extended, never a bare 0", std::string(1, '\0'), {0, 3}},
  });
  // clang-format on
}

// Scan codes count along the keyboard rows, not the alphabet: Q to P is 16 to 25, A to L is 30 to
// 38, Z to M is 44 to 50. Some literals are split, as in "\x1b" "a", because a hex escape takes in
// every hex digit that follows it.
TEST(KeyDecoder, altLettersFollowThePcKeyboardRows) {
  // clang-format off
  expectKeysAtOnce({
      {"Alt+Q",           "\x1bq",  {0, 16}},
      {"Alt+P",           "\x1bp",  {0, 25}},
      {"Alt+A",           "\x1b" "a",  {0, 30}},
      {"Alt+L",           "\x1bl",  {0, 38}},
      {"Alt+Z",           "\x1bz",  {0, 44}},
      {"Alt+M",           "\x1bm",  {0, 50}},
      {"Alt+C",           "\x1b" "c",  {0, 46}},
      {"Alt+Shift+Q",     "\x1bQ",  {0, 16}},
      {"Alt+1",           "\x1b" "1",  {0, 120}},
      {"Alt+=",           "\x1b=",  {0, 131}},
  });
  // clang-format on
}

// Characters missing from CP437 get a look-alike or, failing that, 255. The signs ☺ and ♪ also
// give 255, because their CP437 bytes, 1 and 13, would read as Ctrl+A and Enter. Malformed UTF-8
// gives nothing, and the valid character behind it must survive: the ( in "\xc3(" breaks the
// sequence and is then read as itself. Overlong forms are refused, so C0h 80h cannot bring in a
// NUL.
TEST(KeyDecoder, utf8TextBecomesCp437) {
  // clang-format off
  expectKeysAtOnce({
      {"é",                 "é",             {130}},
      {"Février",           "Février",       {'F', 130, 'v', 'r', 'i', 'e', 'r'}},
      {"ñ",                 "ñ",             {164}},
      {"box drawing",       "─",             {196}},
      {"€ is written EUR",  "a€b",           {'a', 'E', 'U', 'R', 'b'}},
      {"☺ is no Ctrl+A",    "☺",             {255}},
      {"♪ is no Enter",     "♪",             {255}},
      {"a letter CP437 lacks", "ő",          {'o'}},
      {"no look-alike",     "中",            {255}},
      {"stray continuation", "\x80x",        {'x'}},
      {"bad lead byte",     "\xff\xfex",     {'x'}},
      {"broken sequence",   "\xc3(",         {'('}},
      {"Latin-1 é",         "\xe9t\xe9t",    {'t', 't'}},
      {"overlong slash",    "\xc0\xaf!",     {'!'}},
      {"overlong NUL",      "\xc0\x80!",     {'!'}},
      {"overlong 4 bytes",  "\xf0\x8f\xbf\xbf!", {'!'}},
      {"last surrogate",    "\xed\xbf\xbf!", {'!'}},
      {"U+10FFFF: no look-alike", "\xf4\x8f\xbf\xbf", {255}},
      {"overlong 3 bytes",  "\xe0\x80\xaf!", {'!'}},
      {"surrogate",         "\xed\xa0\x80!", {'!'}},
      {"beyond U+10FFFF",   "\xf4\x90\x80\x80!", {'!'}},
  });
  // clang-format on
}

// Typed bytes are decoded in the terminal's character set; an 8-bit set's controls 80h-9Fh are
// dropped (9Bh would be an 8-bit CSI).
TEST(KeyDecoder, eightBitSetsGiveTheirOwnCharacters) {
  struct Case {
    const char* name;
    Charset set;
    std::string bytes;
    Codes codes;
  };
  // clang-format off
  const Case cases[] = {
      {"Latin-1 è",               Charset::Latin1, "\xe8me",        {138, 'm', 'e'}},
      {"Latin-1 Fête à Noël",     Charset::Latin1, "F\xeate \xe0 No\xebl",
                                  {'F', 136, 't', 'e', ' ', 133, ' ', 'N', 'o', 137, 'l'}},
      {"Latin-1 controls dropped", Charset::Latin1, "a\x9b\x90\x85" "b", {'a', 'b'}},
      {"Latin-1 ¤ has no look-alike", Charset::Latin1, "\xa4",          {255}},
      {"Latin-1 no-break space",  Charset::Latin1, "\xa0",           {' '}},
      {"Latin-9 € is EUR",        Charset::Latin9, "5 \xa4",         {'5', ' ', 'E', 'U', 'R'}},
      {"Latin-9 œ is oe",         Charset::Latin9, "s\xbdur",        {'s', 'o', 'e', 'u', 'r'}},
      {"Latin-9 Š is S",          Charset::Latin9, "\xa6",           {'S'}},
      {"Latin-9 é as in Latin-1", Charset::Latin9, "\xe9",           {130}},
      {"ASCII keeps UTF-8 typed", Charset::Ascii,  "\xc3\xa9",       {130}},
      {"ASCII drops a lone high byte", Charset::Ascii, "\xe9t",       {'t'}},
      {"UTF-8 drops a Latin-1 byte", Charset::Utf8, "\xe9t",          {'t'}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeyDecoder d;
    // The same byte differs between sets: A4h is ¤ in Latin-1 and gives 255, but € in Latin-9 and
    // gives E, U, R. With Ascii the typed bytes are still read as UTF-8, so C3h A9h gives 130.
    d.charset = c.set;
    EXPECT_EQ(decodeNow(d, c.bytes).codes, c.codes);
    // In the UTF-8 and ASCII rows E9h does begin a longer character, but the t behind it breaks
    // that off at once.
    EXPECT_EQ(msUntilTimeout(d, 0), -1) << "a single byte is never pending";
  }
}

TEST(KeyDecoder, lineFeedIsEnterOnlyFromAPipe) {
  KeyDecoder pipe, terminal;
  // The other decoder keeps the default, under which a line feed counts as Enter.
  terminal.lineFeedIsEnter = false;
  EXPECT_EQ(decodeNow(pipe, "\n\r").codes, (Codes{13, 13}));
  EXPECT_EQ(decodeNow(terminal, "\n\r").codes, (Codes{10, 13})) << "Ctrl+J, then Enter";
}

// Covers well-formed sequences that stand for no key here. The cursor report ends in R, the letter
// of F3 after Esc O, and must still give nothing. The huge parameter is too long for a 64-bit
// integer and must not turn into some valid key number.
TEST(KeyDecoder, unknownSequencesAreSwallowedWhole) {
  // clang-format off
  const std::vector<KeyCase> cases = {
      {"bracketed paste start",  "\x1b[200~",     {}},
      {"focus in",               "\x1b[I",        {}},
      {"cursor report",          "\x1b[12;40R",   {}},
      {"device attributes",      "\x1b[?1;2c",    {}},
      {"unknown tilde key",      "\x1b[99~",      {}},
      {"three parameters",       "\x1b[1;5;7A",   {}},
      {"modifier out of range",  "\x1b[1;99A",    {}},
      {"keypad begin",           "\x1bOE",        {}},
      {"Linux unknown",          "\x1b[[Z",       {}},
      {"intermediate byte",      "\x1b[1 q",      {}},
      {"CSI u",                  "\x1b[97;5u",    {}},
      {"huge parameter",         "\x1b[99999999999999999999;5~", {}},
  };
  // clang-format on
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    KeyDecoder d;
    // The x shows where the decoder saw the end: stopping too early would let the tail through as
    // text, and stopping too late would swallow the x.
    EXPECT_EQ(decodeNow(d, c.bytes + "x").codes, Codes{'x'});
    EXPECT_EQ(msUntilTimeout(d, 0), -1);
  }
}

// A byte that cannot continue a sequence discards what came before it and is then decoded afresh.
// A second Esc starts a new sequence: after an unfinished Esc [ the old one vanishes, while after
// a lone Esc the first counts as the key, 27.
TEST(KeyDecoder, brokenSequenceGivesBackTheByteThatBrokeIt) {
  // clang-format off
  const std::vector<KeyCase> cases = {
      {"CSI cut by Enter",  "\x1b[1\r",       {13}},
      {"CSI cut by CSI",    "\x1b[\x1b[A",    {0, 72}},
      {"SS3 cut by a byte", "\x1bO5\x01",     {1}},
      {"Linux cut",         "\x1b[[\r",       {13}},
      {"Esc Esc",           "\x1b\x1b[B",     {27, 0, 80}},
      {"Esc then Enter",    "\x1b\r",         {27, 13}},
      {"Esc then é",        "\x1b\xc3\xa9",   {27, 130}},
  };
  // clang-format on
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The timeout is run as well, so a byte wrongly kept back would show up as an extra code.
    EXPECT_EQ(decodeAll(c.bytes).codes, c.codes);
  }
}

// Esc is a key and also the first byte of the sequences, so only silence can tell the two apart.
TEST(KeyDecoder, loneEscIsResolvedOnlyAfterTheTimeout) {
  KeyDecoder d;
  DecodedInput out = decodeNow(d, "\x1b", 1000);
  EXPECT_TRUE(out.codes.empty());
  EXPECT_EQ(msUntilTimeout(d, 1000), EscTimeoutMs);
  // Fed at 1000 with a wait of 50 ms, the Esc falls due at 1050, which leaves 1 ms.
  EXPECT_EQ(msUntilTimeout(d, 1049), 1);
  decodeTimeout(d, 1049, out);
  EXPECT_TRUE(out.codes.empty()) << "nothing at 49 ms";
  // 0 means due now and differs from -1, which means nothing is waiting.
  EXPECT_EQ(msUntilTimeout(d, 1050), 0);
  decodeTimeout(d, 1050, out);
  EXPECT_EQ(out.codes, Codes{27}) << "27 at 50 ms";
  EXPECT_EQ(msUntilTimeout(d, 1050), -1);
  // A later timeout must not add a second 27 to the same output.
  decodeTimeout(d, 2000, out);
  EXPECT_EQ(out.codes, Codes{27}) << "resolved once";
}

TEST(KeyDecoder, nothingPendingNeedsNoTimer) {
  KeyDecoder d;
  EXPECT_EQ(msUntilTimeout(d, 0), -1);
  decodeNow(d, "ab");
  EXPECT_EQ(msUntilTimeout(d, 0), -1);
  // A feed without bytes must not start the timer either.
  decodeNow(d, "");
  EXPECT_EQ(msUntilTimeout(d, 0), -1);
}

TEST(KeyDecoder, eachByteRestartsTheTimer) {
  KeyDecoder d;
  DecodedInput out = decodeNow(d, "\x1b", 0);
  decodeBytes(d, "[", 40, out);
  // At 60 the first deadline of 50 has passed, but the [ at 40 moved it to 90. Nothing is
  // resolved, and 30 ms remain.
  decodeTimeout(d, 60, out);
  EXPECT_TRUE(out.codes.empty());
  EXPECT_EQ(msUntilTimeout(d, 60), 30);
  decodeBytes(d, "A", 80, out);
  EXPECT_EQ(out.codes, (Codes{0, 72}));
}

// Esc [ falls back to two typed characters, but Esc O is also what Alt+O sends, so it gives that
// key. Once a parameter or a further [ has arrived, the input can no longer be typed keys and is
// dropped.
TEST(KeyDecoder, whatTheTimeoutResolves) {
  // clang-format off
  const std::vector<KeyCase> cases = {
      {"lone Esc",                "\x1b",       {27}},
      {"Esc and [ is Esc then [", "\x1b[",      {27, '['}},
      {"Esc and O is Alt+O",      "\x1bO",      {0, 24}},
      {"cut CSI is swallowed",    "\x1b[1;",    {}},
      {"cut SS3 is swallowed",    "\x1bO5",     {}},
      {"cut Linux F-key",         "\x1b[[",     {}},
      {"cut X10 mouse",           "\x1b[M !",   {}},
      {"cut UTF-8 is dropped",    "a\xc3",      {'a'}},
      {"cut 4-byte UTF-8",        "\xf0\x9f\x98", {}},
  };
  // clang-format on
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    KeyDecoder d;
    DecodedInput out = decodeNow(d, c.bytes);
    // The wait covers incomplete UTF-8 and mouse reports too, not only Esc. In "a\xc3" the a is
    // already out while C3h waits.
    EXPECT_EQ(msUntilTimeout(d, 0), EscTimeoutMs);
    decodeTimeout(d, EscTimeoutMs, out);
    EXPECT_EQ(out.codes, c.codes);
    EXPECT_EQ(msUntilTimeout(d, EscTimeoutMs), -1);
  }
}

TEST(KeyDecoder, lateBytesFindTheOldOnesResolved) {
  // Esc, then "[A" after the timeout without decodeTimeout being called in between.
  KeyDecoder d;
  DecodedInput out = decodeNow(d, "\x1b", 0);
  // The Esc fell due at 50, so decodeBytes has to resolve it before reading the bytes that arrive
  // at 80. Joined together they would give {0, 72}, the Up key.
  decodeBytes(d, "[A", 80, out);
  EXPECT_EQ(out.codes, (Codes{27, '[', 'A'}));
}

TEST(KeyDecoder, bytesSplitAcrossFeedsDecodeAsAWhole) {
  // clang-format off
  const std::vector<KeyCase> cases = {
      {"CSI modifier",  "\x1b[1;5D",              {0, 115}},
      {"VT220 F-key",   "\x1b[24~",               {0, 134}},
      {"rxvt Ctrl",     "\x1b[5^",                {0, 132}},
      {"Linux F-key",   "\x1b[[E",                {0, 63}},
      {"SS3",           "\x1bOP",                 {0, 59}},
      {"Alt letter",    "\x1bz",                  {0, 44}},
      {"UTF-8",         "aéb",                    {'a', 130, 'b'}},
      {"SGR mouse",     "\x1b[<0;10;5Mx",         {'x'}},
      {"X10 mouse",     "\x1b[M !!x",             {'x'}},
  };
  // clang-format on
  for (const KeyCase& c : cases) {
    // Both parts hold at least one byte. For "aéb" a cut at 2 falls inside the é.
    for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) {
      SCOPED_TRACE(std::string(c.name) + " cut at " + std::to_string(cut));
      KeyDecoder d;
      DecodedInput out = decodeNow(d, c.bytes.substr(0, cut), 0);
      // One millisecond before the deadline is the latest time at which the second part must still
      // join the first.
      decodeBytes(d, c.bytes.substr(cut), EscTimeoutMs - 1, out);
      EXPECT_EQ(out.codes, c.codes);
      EXPECT_EQ(msUntilTimeout(d, EscTimeoutMs - 1), -1);
    }
  }
}

TEST(KeyDecoder, overlongSequenceIsDroppedToItsEnd) {
  for (const char* start : {"\x1b[", "\x1bO", "\x1b[<"}) {
    SCOPED_TRACE(start);
    KeyDecoder d;
    DecodedInput out;
    for (int i = 0; i < 100; ++i) {
      // Each feed comes 1 ms after the last, so the timer does not run out and only the size limit
      // can stop the buffer from growing.
      decodeBytes(d, std::string(start) + std::string(1000, '1'), i, out);
      ASSERT_LE(d.pending.size(), 64u);
    }
    // The ~ ends the sequence although its bytes were no longer kept; only the x behind it counts
    // as typed.
    decodeBytes(d, "~x", 100, out);
    EXPECT_EQ(out.codes, Codes{'x'});
  }
}

TEST(KeyDecoder, overlongSequenceEndsWithTheTimeout) {
  KeyDecoder d;
  DecodedInput out = decodeNow(d, "\x1b[" + std::string(100, '2'), 0);
  // Even while it is dropping bytes the decoder must keep its timer. Otherwise the digits typed at
  // 200 would be taken for more of the broken sequence.
  EXPECT_EQ(msUntilTimeout(d, 0), EscTimeoutMs);
  decodeTimeout(d, EscTimeoutMs, out);
  decodeBytes(d, "12", 200, out);
  EXPECT_EQ(out.codes, (Codes{'1', '2'}));
}

TEST(KeyDecoder, arbitraryBytesGiveWellFormedCodesAndABoundedBuffer) {
  // A fixed seed repeats the same bytes on every run with the same library, so a failure can be
  // reproduced.
  std::mt19937 random(437);
  std::uniform_int_distribution<int> byte(0, 255), length(1, 12), pick(0, 7);
  // Five picks in eight come from these bytes, which begin, continue or end sequences; evenly
  // random bytes would seldom form one.
  const std::string interesting = "\x1b[O<M;~^$@0123456789\xc3\xe2";
  // One decoder serves the whole run, so whatever a feed leaves pending meets the next feed.
  KeyDecoder d;
  DecodedInput out;
  std::int64_t nowMs = 0;
  for (int feed = 0; feed < 20000; ++feed) {
    std::string bytes;
    for (int n = length(random); n > 0; --n)
      bytes += pick(random) < 5 ? interesting[byte(random) % interesting.size()]
                                : static_cast<char>(byte(random));
    // Steps of 0 to 70 ms fall on both sides of the 50 ms limit.
    nowMs += pick(random) * 10;
    decodeBytes(d, bytes, nowMs, out);
    if (pick(random) == 0) decodeTimeout(d, nowMs + EscTimeoutMs, out);
    ASSERT_LE(d.pending.size(), 64u);
    ASSERT_LE(msUntilTimeout(d, nowMs), EscTimeoutMs);
  }
  for (std::size_t i = 0; i < out.codes.size(); ++i) {
    ASSERT_GE(out.codes[i], 0);
    ASSERT_LE(out.codes[i], 255);
    if (out.codes[i] == 0) {
      ASSERT_LT(i + 1, out.codes.size()) << "a 0 is always followed by its scan code";
      // Moving i onto the scan code keeps the loop from judging it again as a character.
      ASSERT_GT(out.codes[++i], 0);
    }
  }
  for (const MouseReport& m : out.mouse) {
    // 7 is 1, 2 and 4 together, from an X10 release that does not name its button.
    EXPECT_TRUE(m.buttonBit == 1 || m.buttonBit == 2 || m.buttonBit == 4 || m.buttonBit == 7);
    EXPECT_GE(m.column, 1);
    EXPECT_GE(m.row, 1);
  }
}

struct MouseCase {
  const char* name;
  std::string bytes;
  // The values stand for button bit, pressed or released, column and row, with cells counted from
  // 1.
  std::vector<MouseReport> reports;
};

// Reports number the buttons 0 left, 1 middle, 2 right, which become the bits 1, 4 and 2. Adding
// 16 for Ctrl changes nothing, whereas 32 marks motion and 64 the wheel, and both are ignored.
TEST(KeyDecoder, mouseReports) {
  // X10 sends each value as one byte with 32 added. Column 200 becomes E8h, which must be taken as
  // a number and not as the start of a UTF-8 character.
  const auto x10 = [](int b, int column, int row) {
    return std::string("\x1b[M") + static_cast<char>(32 + b) + static_cast<char>(32 + column) +
           static_cast<char>(32 + row);
  };
  // clang-format off
  const std::vector<MouseCase> cases = {
      {"SGR left press",        "\x1b[<0;10;5M",    {{1, true, 10, 5}}},
      {"SGR left release",      "\x1b[<0;10;5m",    {{1, false, 10, 5}}},
      {"SGR right press",       "\x1b[<2;1;1M",     {{2, true, 1, 1}}},
      {"SGR middle press",      "\x1b[<1;80;25M",   {{4, true, 80, 25}}},
      {"SGR Ctrl+left",         "\x1b[<16;3;4M",    {{1, true, 3, 4}}},
      {"SGR beyond 80x25",      "\x1b[<0;200;60M",  {{1, true, 200, 60}}},
      {"SGR wheel up ignored",  "\x1b[<64;1;1M",    {}},
      {"SGR wheel down ignored", "\x1b[<65;1;1M",   {}},
      {"SGR motion ignored",    "\x1b[<32;5;5M",    {}},
      {"SGR column 0 ignored",  "\x1b[<0;0;5M",     {}},
      {"SGR two fields ignored", "\x1b[<0;5M",      {}},
      {"X10 left press",        x10(0, 1, 1),       {{1, true, 1, 1}}},
      {"X10 right press",       x10(2, 80, 25),     {{2, true, 80, 25}}},
      {"X10 middle press",      x10(1, 40, 12),     {{4, true, 40, 12}}},
      {"X10 release",           x10(3, 7, 8),       {{7, false, 7, 8}}},
      {"X10 wide terminal",     x10(0, 200, 1),     {{1, true, 200, 1}}},
      {"X10 wheel ignored",     x10(64, 1, 1),      {}},
      {"X10 bad cell ignored",  x10(0, 0, 1),       {}},
      {"press then release",    "\x1b[<0;2;3M\x1b[<0;2;3m", {{1, true, 2, 3}, {1, false, 2, 3}}},
  };
  // clang-format on
  for (const MouseCase& c : cases) {
    SCOPED_TRACE(c.name);
    KeyDecoder d;
    const DecodedInput out = decodeNow(d, c.bytes);
    EXPECT_EQ(out.mouse, c.reports);
    EXPECT_TRUE(out.codes.empty());
    EXPECT_EQ(msUntilTimeout(d, 0), -1);
  }
}

// Codes and mouse reports are kept in separate lists, so the order holds within each list, but the
// output does not tell which key came before the click.
TEST(KeyDecoder, keysAroundAMouseReportStayInOrder) {
  const DecodedInput out = decodeAll("a\x1b[<0;1;1Mb\x1b[A");
  EXPECT_EQ(out.codes, (Codes{'a', 'b', 0, 72}));
  EXPECT_EQ(out.mouse, (std::vector<MouseReport>{{1, true, 1, 1}}));
}

}  // namespace
}  // namespace kavo
