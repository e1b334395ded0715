/*
 * Checks the field editor, forms of several fields, the frame and the refusal pause on memory
 * devices. FieldRun places one field on a row of dots, runs a key script and gathers the Outcome
 * from the screen, the sound events and the clock; tables of cases feed it. A script with no
 * ending key leaves the editor waiting, so text and cursor can be seen in mid-edit. FormState
 * joins the calls: it holds the fields until the input ends, its insert mode carries over to the
 * next input, and lastFormKey tells what was pressed last.
 */
#include "config/form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/internal.h"
#include "devices/memory_devices.h"
#include "support/run_end.h"
#include "terminal/key_codes.h"
#include "text/cp437.h"

namespace kavo {
namespace {

using namespace detail;

// Key scripts: text for typed characters, code lists for the rest.
using Keys = std::vector<int>;
Keys extended(int scanCode) { return {KeyCode::ExtendedPrefix, scanCode}; }
const Keys Right = extended(ScanCode::Right), Left = extended(ScanCode::Left);
const Keys Up = extended(ScanCode::Up), Down = extended(ScanCode::Down);
const Keys PgUp = extended(ScanCode::PgUp), PgDn = extended(ScanCode::PgDn);
const Keys Home = extended(ScanCode::Home), End = extended(ScanCode::End);
const Keys Ins = extended(ScanCode::Ins), Del = extended(ScanCode::Del);
const Keys CtrlEnd = extended(ScanCode::CtrlEnd), CtrlPgUp = extended(ScanCode::CtrlPgUp);
const Keys CtrlPgDn = extended(ScanCode::CtrlPgDn), CtrlRight = extended(ScanCode::CtrlRight);
const Keys CtrlLeft = extended(ScanCode::CtrlLeft), CtrlHome = extended(ScanCode::CtrlHome);
const Keys AltE = extended(ScanCode::AltE), F1 = extended(ScanCode::F1);
const Keys Enter{KeyCode::Enter}, Esc{KeyCode::Esc}, Backspace{KeyCode::Backspace},
    CtrlU{KeyCode::CtrlU};

// Neither constructor is explicit, so a keys() list can mix literals and code lists, as in
// keys({"xy", CtrlU}).
struct KeyPart {
  KeyPart(const char* typed) {
    // Through unsigned char, so that a character above 127 does not turn into a negative code
    // where char is signed.
    for (const char* c = typed; *c; ++c) codes.push_back(static_cast<unsigned char>(*c));
  }
  KeyPart(const Keys& k) : codes(k) {}
  Keys codes;
};

Keys keys(std::initializer_list<KeyPart> parts) {
  Keys all;
  for (const KeyPart& p : parts) all.insert(all.end(), p.codes.begin(), p.codes.end());
  return all;
}

constexpr int FieldColumn = 10;
constexpr int FieldRow = 5;

// What one input left behind. A script without an ending key stops inside the editor (the
// keys run out), so the screen shows the field and the cursor where the next key would act.
struct Outcome {
  bool ended = false;
  std::string shown;  // the field's cells on the screen
  int cursor = 0;     // 1-based position in the field of the console cursor
  int lastKey = -1;
  int refusals = 0;  // speaker-off calls, each with its 40 ms
  std::int64_t elapsedMs = 0;
  std::string text;         // inputText's result when ended
  std::int16_t number = 0;  // inputNumber's result when ended
  std::string after;        // the cell behind the field, to see its width
};

struct FieldRun {
  TestDevices t;
  FormState form;

  FieldRun() {
    // A row of dots shows how far a field reaches.
    gotoXY(t.console, 1, FieldRow);
    writeText(t.console, std::string(ScreenColumns, '.'));
    // An input opens its field at the cursor, so the cursor goes back to the start of the field
    // after the dots.
    gotoXY(t.console, FieldColumn, FieldRow);
  }

  // The keys are queued before the input starts. It either returns or is stopped when they run
  // out, and the rest is read from the devices in both cases. Sound events and the clock count
  // from the creation of the FieldRun, so refusals and elapsedMs would add up over several runs.
  template <typename Input>
  Outcome run(const Keys& script, int width, Input input) {
    t.console.typeCodes(script);
    Outcome o;
    o.ended = test::runOnKeys(t.console, input) == test::RunEnd::Finished;
    const std::string row = rowText(t.console.screen, FieldRow);
    o.shown = row.substr(FieldColumn - 1, static_cast<std::size_t>(width));
    o.after = row.substr(static_cast<std::size_t>(FieldColumn - 1 + width), 1);
    // Column 12 gives position 3, since the field starts at column 10.
    o.cursor = whereX(t.console) - FieldColumn + 1;
    o.lastKey = form.lastFormKey;
    for (const auto& e : t.sound.events) {
      if (e.kind == SoundRecorder::Kind::SpeakerOff) ++o.refusals;
      EXPECT_NE(e.kind, SoundRecorder::Kind::SpeakerOn) << "a refusal sounds no tone";
    }
    o.elapsedMs = t.time.nowMs;
    return o;
  }

  Outcome text(const std::string& initial, const Keys& script) {
    Outcome o;
    std::string result;
    // The field is as wide as its initial text. run() replaces the whole Outcome, so the result
    // waits in a local and is copied in afterwards; it stays empty if the input did not return.
    o = run(script, static_cast<int>(initial.size()),
            [&] { result = inputText(t.devices, form, initial); });
    o.text = result;
    return o;
  }

  // The width is given apart from the digits because the two can differ: 4 digits make a field of
  // 3, 0 digits a field of 1.
  Outcome number(std::int16_t value, int digits, int width, const Keys& script) {
    std::int16_t result = 0;
    Outcome o = run(script, width, [&] { result = inputNumber(t.devices, form, value, digits); });
    o.number = result;
    return o;
  }
};

struct TextCase {
  const char* name;
  std::string initial;
  bool insert;
  Keys script;
  // The full width of the field: a deletion draws the rest to the left and fills with a blank on
  // the right, so ABC without its B shows as AC and a blank.
  std::string shown;
  int cursor;  // 0: the input has ended
  // Some extended keys are reported under another code: Right gives 4 and Left 19, while End and
  // Del give 79 and 83. A typed code 4 gives the same 4 but does not move, so the cursor has to be
  // compared as well.
  int lastKey;
  // Typing at the last position stores the character and then refuses to move on. Three characters
  // typed over ABC cost one refusal; EUR typed from position 3 of ABCD puts E there, then U and R
  // in turn in the last place, and costs two.
  int refusals;
};

// clang-format off
const TextCase TextCases[] = {
    // name                          initial     ins    keys                           shown       cur last refusals
    {"overwriteTypesOverTheText",    "ABC     ", false, keys({"xyz"}),                 "xyz     ", 4, 'z', 0},
    {"insertPushesTheRestRight",     "AB  ",     true,  keys({"x"}),                   "xAB ",     2, 'x', 0},
    {"insertInAFullFieldDropsLast",  "ABCD",     true,  keys({"x"}),                   "xABC",     2, 'x', 0},
    {"insertKeyTogglesInsertMode",   "AB  ",     false, keys({Ins, "x"}),              "xAB ",     2, 'x', 0},
    {"insertKeyTwiceOverwrites",     "AB  ",     false, keys({Ins, Ins, "x"}),         "xB  ",     2, 'x', 0},
    {"typingAtTheLastPositionStays", "AB",       false, keys({End, "x"}),              "Ax",       2, 'x', 1},
    {"nextCharReplacesTheLast",      "AB",       false, keys({End, "xy"}),             "Ay",       2, 'y', 2},
    {"fillingTheFieldEndsOnTheLast", "ABC",      false, keys({"xyz"}),                 "xyz",      3, 'z', 1},
    {"rightMovesOne",                "ABC",      false, keys({Right}),                 "ABC",      2, 4, 0},
    {"rightAtTheLastIsRefused",      "ABC",      false, keys({End, Right}),            "ABC",      3, 4, 1},
    {"leftMovesOne",                 "ABC",      false, keys({End, Left}),             "ABC",      2, 19, 0},
    {"leftAtPositionOneIsRefused",   "ABC",      false, keys({Left}),                  "ABC",      1, 19, 1},
    {"homeGoesToPositionOne",        "ABC",      false, keys({End, Home, "x"}),        "xBC",      2, 'x', 0},
    {"endGoesToTheLastPosition",     "ABCDE",    false, keys({End}),                   "ABCDE",    5, 79, 0},
    {"delDeletesUnderTheCursor",     "ABC",      false, keys({Right, Del}),            "AC ",      2, 83, 0},
    {"delAtTheLastMakesItBlank",     "ABC",      false, keys({End, Del}),              "AB ",      3, 83, 0},
    {"backspaceDeletesOnTheLeft",    "ABC",      false, keys({End, Backspace}),        "AC ",      2, 8, 0},
    {"backspaceAtOneDeletesFirst",   "ABC",      false, keys({Backspace}),             "BC ",      1, 8, 0},
    {"ctrlURestoresTheEntryText",    "ABC",      false, keys({"xy", CtrlU}),           "ABC",      1, 21, 0},
    {"ctrlUAfterDeletesToo",         "ABC",      true,  keys({Del, "q", End, CtrlU}),  "ABC",      1, 21, 0},
    {"ctrlArrowsAndHomeDoNothing",   "ABC",      false, keys({Right, CtrlRight}),      "ABC",      2, 2, 0},
    {"ctrlLeftDoesNothing",          "ABC",      false, keys({Right, CtrlLeft}),       "ABC",      2, 26, 0},
    {"ctrlHomeDoesNothing",          "ABC",      false, keys({Right, CtrlHome}),       "ABC",      2, 29, 0},
    {"otherExtendedKeyDoesNothing",  "ABC",      false, keys({Right, F1}),             "ABC",      2, 59, 0},
    {"typedCtrlDIsNotRight",         "ABC",      false, keys({Keys{4}}),               "ABC",      1, 4, 0},
    {"typedCtrlVIsNotIns",           "AB  ",     false, keys({Keys{22}, "x"}),         "xB  ",     2, 'x', 0},
    {"everyCodeFrom32To254IsText",   "AAA",      false, keys({Keys{32, 130, 254}}),    " \x82\xfe",3, 254, 1},
    {"untranslatableIsRefused",      "ABC",      false, keys({Keys{KeyCode::Untranslatable}}), "ABC", 1, 255, 1},
    {"lineFeedDoesNothing",          "ABC",      false, keys({Keys{KeyCode::LineFeed}}), "ABC",    1, 10, 0},
    // "EUR", the transliteration of €, typed with two places left: cut like typed text
    {"transliterationCutLikeText",   "ABCD",     false, keys({End, Left, "EUR"}),      "ABER",     4, 'R', 2},
};
// clang-format on

TEST(FieldEditor, textFieldKeys) {
  for (const TextCase& c : TextCases) {
    SCOPED_TRACE(c.name);
    FieldRun r;
    r.form.insertMode = c.insert;
    const Outcome o = r.text(c.initial, c.script);
    EXPECT_EQ(o.ended, c.cursor == 0);
    EXPECT_EQ(o.shown, c.shown);
    if (c.cursor != 0) {
      EXPECT_EQ(o.cursor, c.cursor);
    }
    EXPECT_EQ(o.lastKey, c.lastKey);
    EXPECT_EQ(o.refusals, c.refusals);
    EXPECT_EQ(o.elapsedMs, 40 * c.refusals) << "each refusal is a 40 ms pause";
  }
}

// Every ending key ends a one-field input and keeps what was typed; Esc does not cancel.
struct EndingCase {
  const char* name;
  Keys key;
  // Up is reported as 5 and PgDn as 3, and the typed codes 5 and 3 end the input too. Alt+E ends
  // it because its scan code 18 is the value reported for PgUp.
  int lastKey;
};

// clang-format off
const EndingCase EndingCases[] = {
    {"enter", Enter, 13},       {"esc", Esc, 27},           {"up", Up, 5},
    {"down", Down, 24},         {"pgUp", PgUp, 18},         {"pgDn", PgDn, 3},
    {"ctrlEnd", CtrlEnd, 23},   {"ctrlPgUp", CtrlPgUp, 31}, {"ctrlPgDn", CtrlPgDn, 30},
    {"altEIsScan18LikePgUp", AltE, 18},
    {"typedCtrlE", Keys{5}, 5}, {"typedCtrlC", Keys{3}, 3}, {"typedCtrlW", Keys{23}, 23},
};
// clang-format on

TEST(FieldEditor, endingKeysEndTheInputKeepingTheText) {
  for (const EndingCase& c : EndingCases) {
    SCOPED_TRACE(c.name);
    FieldRun r;
    const Outcome o = r.text("ABC ", keys({"xy", c.key}));
    EXPECT_TRUE(o.ended);
    EXPECT_EQ(o.text, "xyC ") << "the result keeps its width, trailing blank included";
    EXPECT_EQ(o.lastKey, c.lastKey);
    // An input leaves no field behind, so the same FormState can serve the next one.
    EXPECT_TRUE(r.form.fields.empty());
  }
}

TEST(FieldEditor, escFollowedAtOnceByACodeIsAnExtendedKey) {
  // 27 with "x" waiting reads as one extended key (scan code 120, no action)...
  FieldRun joined;
  // The x is taken as the second code and not typed; without the Enter the input would still be
  // waiting.
  EXPECT_EQ(joined.text("AB", keys({Keys{27, 'x'}, Enter})).text, "AB");
  EXPECT_EQ(joined.form.lastFormKey, 13);
  // ...while a 27 with nothing waiting is Esc, and the later key is read afterwards.
  FieldRun alone;
  alone.t.console.typeCodes({27});
  // The time lies in the future, so when the 27 is read nothing is waiting behind it.
  alone.t.console.typeCodesAt(1000, {'x'});
  EXPECT_EQ(alone.text("AB", {}).text, "AB");
  EXPECT_EQ(alone.form.lastFormKey, 27);
  EXPECT_EQ(alone.t.console.keysLeft(), 1u);
}

TEST(FieldEditor, insertModeLastsFromOneInputToTheNext) {
  FieldRun r;
  EXPECT_EQ(r.text("AB  ", keys({Ins, "x", Enter})).text, "xAB ");
  EXPECT_TRUE(r.form.insertMode);
  r.t.console.typeCodes(keys({"y", Enter}));
  // The next field gets its own row; y then lands in front of CD because Ins was pressed in the
  // first input.
  gotoXY(r.t.console, FieldColumn, FieldRow + 1);
  EXPECT_EQ(inputText(r.t.devices, r.form, "CD  "), "yCD ");
}

TEST(FieldEditor, emptyTextFieldRefusesCharactersAndStillEnds) {
  FieldRun r;
  // With no position to work on, only the x is refused; Del, Backspace and End pass without a
  // pause, and Enter ends as usual.
  const Outcome o = r.text("", keys({"x", Del, Backspace, End, Enter}));
  EXPECT_TRUE(o.ended);
  EXPECT_EQ(o.text, "");
  EXPECT_EQ(o.refusals, 1);
  EXPECT_EQ(o.after, ".") << "nothing is written outside the field";
}

// A number field opens with its old value marked: a digit typed first blanks it, so 5 becomes 7
// with the 7 at the left. Right first drops the mark, and the 7 then replaces only the digit under
// the cursor. A refused letter or Del keeps the mark, so a digit after it still blanks the field.
struct NumberCase {
  const char* name;
  std::int16_t value;
  int digits;
  bool insert;
  // Left at position 1 ends a number field, where a text field refuses it: in 9, Left, Left the
  // first Left returns to position 1 and the second leaves with 9.
  Keys script;
  std::string shown;  // while editing the typed text; after the end the value right-aligned
  int cursor;         // 0: the input has ended
  // Compared only when the input has ended; rows that stop inside the field hold 0. After leading
  // blanks, reading stops at the first character that is no digit: 12- gives 12, 1 blank 2 gives
  // 1, and a sign in front gives 0.
  std::int16_t number;
  int lastKey;
  int refusals;
};

// clang-format off
const NumberCase NumberCases[] = {
    // name                            value dig ins    keys                        shown  cur number last ref
    {"firstKeyBlanksTheField",         5,    2, false, keys({"7"}),                 "7 ",  2, 0,   '7', 0},
    {"firstKeyValue",                  5,    2, false, keys({"7", Enter}),          " 7",  0, 7,   13,  0},
    {"rightFirstKeepsTheDigits",       5,    2, false, keys({Right, "7"}),          " 7",  2, 0,   '7', 1},
    {"rightFirstValue",                5,    2, false, keys({Right, "7", Enter}),   " 7",  0, 7,   13,  1},
    {"insertPushesTheLastDigitOut",    5,    3, true,  keys({Right, "7"}),          " 7 ", 3, 0,   '7', 0},
    {"insertPushedValue",              5,    3, true,  keys({Right, "7", Enter}),   "  7", 0, 7,   13,  0},
    {"enterAloneKeepsTheValue",        5,    2, false, keys({Enter}),               " 5",  0, 5,   13,  0},
    {"minusSignInFrontGivesZero",      5,    2, false, keys({"-5", Enter}),         " 0",  0, 0,   13,  1},
    {"plusSignInFrontGivesZero",       5,    3, false, keys({"+5", Enter}),         "  0", 0, 0,   13,  0},
    {"signAfterDigitsIsCutOff",        0,    3, false, keys({"12-", Enter}),        " 12", 0, 12,  13,  1},
    {"innerBlankCutsTheNumber",        0,    3, false, keys({"1", Right, "2", Enter}), "  1", 0, 1, 13, 1},
    {"threeDigitsFillTheField",        0,    3, false, keys({"123", Enter}),        "123", 0, 123, 13,  1},
    {"leftAtPositionOneLeavesIt",      42,   2, false, keys({Left}),                "42",  0, 42,  19,  0},
    {"leftInsideMovesBack",            42,   2, false, keys({Right, Left}),         "42",  1, 0,   19,  0},
    {"leftAfterTypingKeepsTheTyped",   42,   2, false, keys({"9", Left, Left}),     " 9",  0, 9,   19,  0},
    {"aLetterIsRefused",               42,   2, false, keys({"a"}),                 "42",  1, 0,   'a', 1},
    {"markStaysAfterARefusal",         42,   2, false, keys({"a7"}),                "7 ",  2, 0,   '7', 1},
    {"delKeepsTheMark",                15,   2, false, keys({Del}),                 "5 ",  1, 0,   83,  0},
    {"typingAfterDelBlanksTheField",   15,   2, false, keys({Del, "7"}),            "7 ",  2, 0,   '7', 0},
    {"escKeepsWhatWasTyped",           42,   2, false, keys({"9", Esc}),            " 9",  0, 9,   27,  0},
    {"ctrlURestoresTheShownValue",     42,   2, false, keys({"9", CtrlU, Enter}),   "42",  0, 42,  13,  0},
    {"fourDigitsGiveAThreeDigitField", 5,    4, false, keys({Enter}),               "  5", 0, 5,   13,  0},
    {"zeroDigitsGiveAOneDigitField",   5,    0, false, keys({"8", Enter}),          "8",   0, 8,   13,  1},
};
// clang-format on

TEST(FieldEditor, numberFieldKeys) {
  for (const NumberCase& c : NumberCases) {
    SCOPED_TRACE(c.name);
    FieldRun r;
    r.form.insertMode = c.insert;
    // The expected text also sets the width read from the screen; the dot checked after it would
    // reveal a wider field.
    const Outcome o = r.number(c.value, c.digits, static_cast<int>(c.shown.size()), c.script);
    EXPECT_EQ(o.ended, c.cursor == 0);
    EXPECT_EQ(o.shown, c.shown);
    EXPECT_EQ(o.after, ".") << "the field is exactly as wide as its digits";
    if (c.cursor != 0) {
      EXPECT_EQ(o.cursor, c.cursor);
    } else EXPECT_EQ(o.number, c.number);
    EXPECT_EQ(o.lastKey, c.lastKey);
    EXPECT_EQ(o.refusals, c.refusals);
  }
}

TEST(Form, numberFieldWidthComesFromTheTemplatesLeadingNines) {
  const struct {
    // The nines at the start give the width, from 1 to 3: 99999 is held to 3 and 9x9 counts as 1.
    // An empty template gives 1, but x99, which has text and no leading nine, gives 3.
    const char* templ;
    std::string shown;
  } cases[] = {{"", "5"},        {"9", "5"},   {"99", " 5"},   {"999", "  5"},
               {"99999", "  5"}, {"9x9", "5"}, {"x99", "  5"}, {"99.9", " 5"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.templ);
    FieldRun r;
    std::int16_t target = 5;
    formAddNumberField(r.t.devices.console, r.form, target, c.templ);
    const std::string row = rowText(r.t.console.screen, FieldRow);
    EXPECT_EQ(row.substr(FieldColumn - 1, c.shown.size() + 1), c.shown + ".");
    ASSERT_EQ(r.form.fields.size(), 1u);
    EXPECT_EQ(r.form.fields[0].mask, std::string(c.shown.size(), '9'));
    EXPECT_EQ(r.form.fields[0].column, FieldColumn);
    // Adding a field leaves the cursor just behind it, so further text on the row would follow the
    // field.
    EXPECT_EQ(whereX(r.t.console), FieldColumn + static_cast<int>(c.shown.size()));
  }
}

// A form of a text field at (10, 5) and a number field at (10, 7).
struct TwoFieldCase {
  const char* name;
  // Enter, Down and PgDn go to the next field and end the form after the last. Up and Left at the
  // start of a number go back, and Up or PgUp in the first field ends the form. In Enter, 7, Left,
  // Left, y, PgUp the second Left returns to the text, where y replaces A.
  Keys script;
  std::string text;
  // 4 is the starting value, so a 4 here means that the number was not changed.
  std::int16_t number;
};

// clang-format off
const TwoFieldCase TwoFieldCases[] = {
    {"enterGoesOnAndPastTheLastEnds",  keys({"x", Enter, "7", Enter}),          "xB", 7},
    {"downAndPgDnGoOnToo",             keys({"x", Down, "7", PgDn}),            "xB", 7},
    {"upGoesBackAndAtTheFirstEnds",    keys({Enter, "7", Up, "x", Up}),         "xB", 7},
    {"leftAtNumberStartGoesBack",      keys({Enter, "7", Left, Left, "y", PgUp}), "yB", 7},
    {"escEndsTheFormAtOnce",           keys({"x", Esc}),                        "xB", 4},
    {"ctrlPgDnEndsTheFormAtOnce",      keys({Enter, "9", CtrlPgDn}),            "AB", 9},
    {"ctrlEndEndsTheFormAtOnce",       keys({"q", CtrlEnd}),                    "qB", 4},
    {"ctrlPgUpEndsTheFormAtOnce",      keys({Enter, "3", CtrlPgUp}),            "AB", 3},
    {"otherKeysStayInTheField",        keys({F1, Keys{4}, "x", Enter, Enter}),  "xB", 4},
};
// clang-format on

TEST(Form, movesBetweenFieldsByTheEndingKey) {
  for (const TwoFieldCase& c : TwoFieldCases) {
    SCOPED_TRACE(c.name);
    TestDevices t;
    FormState form;
    std::string text = "AB";
    std::int16_t number = 4;
    // A field is placed at the cursor, so the move has to come before the add.
    gotoXY(t.console, 10, 5);
    // The form writes into text and number themselves, so both have to outlive formRun.
    formAddTextField(t.devices.console, form, text);
    gotoXY(t.console, 10, 7);
    formAddNumberField(t.devices.console, form, number, "99");
    t.console.typeCodes(c.script);
    formRun(t.devices, form);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(number, c.number);
    EXPECT_TRUE(form.fields.empty());
    // A form that ended too early would leave codes behind.
    EXPECT_EQ(t.console.keysLeft(), 0u);
  }
}

TEST(Form, aFieldAddedToAFullFormReplacesTheLast) {
  TestDevices t;
  FormState form;
  // Given its full size at once: the form keeps the address of each target, and growth could move
  // them.
  std::vector<std::int16_t> targets(FormCapacity + 1);
  for (auto& target : targets) formAddNumberField(t.devices.console, form, target, "9");
  ASSERT_EQ(form.fields.size(), FormCapacity);
  EXPECT_EQ(form.fields.back().numberTarget, &targets.back());
  // The field before the last still has its own target, so just the last was replaced.
  EXPECT_EQ(form.fields[FormCapacity - 2].numberTarget, &targets[FormCapacity - 2]);
}

TEST(Form, emptyFormEndsAtOnceWithoutReadingKeys) {
  TestDevices t;
  FormState form;
  t.console.typeCodes({'x'});
  formRun(t.devices, form);
  EXPECT_EQ(t.console.keysLeft(), 1u);
  EXPECT_EQ(form.lastFormKey, 0);
}

// The frame's rows as glyphs, with the inside and outside prefilled with dots.
std::vector<std::string> frameRows(int x1, int y1, int x2, int y2, int style) {
  TestDevices t;
  for (int row = 1; row <= 4; ++row) {
    gotoXY(t.console, 1, row);
    writeText(t.console, std::string(6, '.'));
  }
  drawFrame(t.devices.console, x1, y1, x2, y2, style);
  std::vector<std::string> rows;
  // The row is cut to six cells before the conversion, as a frame character is one byte in CP437
  // but three in UTF-8.
  for (int row = 1; row <= 4; ++row)
    rows.push_back(cp437ToUtf8(rowText(t.console.screen, row).substr(0, 6)));
  return rows;
}

TEST(Frame, stylesAndTheirCharacters) {
  // clang-format off
  const struct {
    // Style 0 draws the border in blanks. 1 is single and 4 double; 2 doubles the sides only, 3
    // the top and bottom only. The other values tried, 5, 9 and 255, come out like 1.
    int style;
    // The dots inside and outside must survive, since only the border cells are written.
    std::vector<std::string> rows;
  } cases[] = {
      {0,   {"     .", " ... .", "     .", "......"}},
      {1,   {"┌───┐.", "│...│.", "└───┘.", "......"}},
      {2,   {"╓───╖.", "║...║.", "╙───╜.", "......"}},
      {3,   {"╒═══╕.", "│...│.", "╘═══╛.", "......"}},
      {4,   {"╔═══╗.", "║...║.", "╚═══╝.", "......"}},
      {5,   {"┌───┐.", "│...│.", "└───┘.", "......"}},
      {9,   {"┌───┐.", "│...│.", "└───┘.", "......"}},
      {255, {"┌───┐.", "│...│.", "└───┘.", "......"}},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    EXPECT_EQ(frameRows(1, 1, 5, 3, c.style), c.rows);
  }
}

TEST(Frame, twoByTwoHasOnlyItsCorners) {
  EXPECT_EQ(frameRows(1, 1, 2, 2, 4),
            (std::vector<std::string>{"╔╗....", "╚╝....", "......", "......"}));
  // Width 2 and height 4 leave sides between the corners but no top or bottom line.
  EXPECT_EQ(frameRows(2, 1, 3, 4, 1),
            (std::vector<std::string>{".┌┐...", ".││...", ".││...", ".└┘..."}));
}

TEST(FieldEditor, refusalPauseIsSilentForFortyMilliseconds) {
  TestDevices t;
  refusalPause(t.devices);
  ASSERT_EQ(t.sound.events.size(), 1u);
  EXPECT_EQ(t.sound.events[0].kind, SoundRecorder::Kind::SpeakerOff);
  // The speaker-off is recorded at 40, where the clock also stands at the end: the pause runs
  // first and the call comes after it.
  EXPECT_EQ(t.sound.events[0].atMs, 40);
  EXPECT_EQ(t.time.nowMs, 40);
}

}  // namespace
}  // namespace kavo
