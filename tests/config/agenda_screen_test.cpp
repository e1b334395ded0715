/*
 * Drives the agenda entry screen with typed keys and checks the bytes of KAVO.DAT, its backup and
 * what is left on the screen. The keys follow the screen's order: day, month, year, text, then one
 * key for the closing prompt. A run whose keys end early stops where it waits, which lets a test
 * look at the screen in mid-entry; such an end is expected, not a failure. The clock stands at 1
 * March 1996, which decides which stored lines survive a change.
 */
#include "config/agenda_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "config/config_menu.h"
#include "devices/memory_devices.h"
#include "support/golden.h"
#include "support/screen_visit.h"
#include "support/temp_dir.h"
#include "text/cp437.h"

namespace kavo {
namespace {

using test::RunEnd;

// clang-format off
const std::vector<std::string> SettingsLines = {
    "PAUSE=OUI", "COULEUR=OUI", "SON=1", "FICHIER=KAVO.TXT", "LONG=2.375", "LAT=48.813",
    "29/02/96;pass\x82", "02/03/96;demain",
};
// clang-format on
// Today is 1 March 1996: the line of 29/02/96 is dropped by every agenda change.
const std::vector<std::string> KeptLines(SettingsLines.begin(), SettingsLines.end() - 2);
// Dated after today, so it survives a change. It is the last of SettingsLines and is left out of
// KeptLines, so expected files must add it back.
const std::string TomorrowLine = "02/03/96;demain";

// Each instance starts from the same date and settings. Calling run again on one instance
// continues with the file and the date fields of the run before.
struct AgendaVisit : test::ScreenVisit {
  AgendaVisit() : ScreenVisit(runAgendaEntryScreen, 1996, 3, 1, SettingsLines) {}
};

// The whole expected file in order: the settings, the surviving event, then the new entry at the
// end. The line of 29/02/96 is absent.
std::string fileWith(const std::string& newLine) {
  std::vector<std::string> lines = KeptLines;
  lines.push_back(TomorrowLine);
  lines.push_back(newLine);
  return test::dosLines(lines);
}

TEST(AgendaScreen, addsTheEntryAfterTheKeptLines) {
  const std::string sixtyNine(69, 'a');
  const struct {
    const char* name;
    std::string keys;
    std::string line;  // CP437
  } cases[] = {
      {"plain date and text", "5\r3\r96\r" + cp437("Réunion") + "\r", cp437("05/03/96;Réunion")},
      {"day 0 and 32 asked again", "0\r32\r31\r12\r99\rX\r", "31/12/99;X"},
      {"month 0 and 13 asked again", "1\r0\r13\r1\r97\rX\r", "01/01/97;X"},
      {"year 0: every year", "1\r1\r0\rX\r", "01/01;X"},
      {"29 February of every year", "29\r2\r0\rX\r", "29/02;X"},

      {"empty text", "5\r3\r96\r\r", "05/03/96;"},
      {"blanks trimmed at both ends, inner ones kept", "5\r3\r96\r   un  deux   \r",
       "05/03/96;un  deux"},
      {"typing past the last position replaces it", "5\r3\r96\r" + sixtyNine + "z\r",
       "05/03/96;" + std::string(63, 'a') + "z"},
  };
  // The long text shows the field's limit of 64 characters: of 69 letters and a z, 63 letters
  // remain and the z sits in the last position. A year of 0 is stored by leaving the year out.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AgendaVisit v;
    EXPECT_EQ(v.run(c.keys), RunEnd::KeysRanOut) << "at the closing prompt";
    EXPECT_EQ(test::readBytes("KAVO.DAT"), fileWith(c.line));
    // The backup holds the file as it was before the change, with the event that the new file
    // drops.
    EXPECT_EQ(test::readBytes("KAVO.BAK"), test::dosLines(SettingsLines));
  }
}

// Regression: 31/02/27 was stored, and its event never came.
TEST(AgendaScreen, aDayThatTheMonthLacksIsRefusedAndTheDateAskedAgain) {
  struct Case {
    const char* name;
    std::string keys;  // the date typed, up to the text
    std::string line;
    int refusals;
  };
  // After a refusal the fields keep their values and a bare Enter accepts one: in the first case
  // 28 replaces the day and two Enters keep 2 and 27. The case of 29/02/96 also shows that a new
  // entry is stored though its date is past, while the old line of that date is dropped.
  const Case cases[] = {
      {"31 February", "31\r2\r27\r28\r\r\r", "28/02/27;X", 1},
      {"31 April", "31\r4\r26\r30\r\r\r", "30/04/26;X", 1},
      {"29 February of a common year", "29\r2\r27\r\r\r28\r", "29/02/28;X", 1},
      {"29 February of a year divisible by 4", "29\r2\r96\r", "29/02/96;X", 0},
      {"30 February even so", "30\r2\r96\r1\r3\r\r", "01/03/96;X", 1},
      {"31 of each long month", "31\r12\r99\r", "31/12/99;X", 0},
      {"31 June, then 31 September", "31\r6\r96\r\r9\r\r\r10\r\r", "31/10/96;X", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AgendaVisit v;
    v.run(c.keys + "X\r");
    EXPECT_EQ(test::readBytes("KAVO.DAT"), fileWith(c.line));
    // The field editor refuses to move past the end of a two-digit field typed full, once for
    // each such value; the rest are the refusals of the dates.
    std::size_t fullFields = 0;
    // Counts each Enter that directly follows two digits. For 31, 2, 27, 28 and two bare Enters
    // that makes 3, so one refused date should leave 4 pauses in all. The test of the position
    // comes first because it guards the look two characters back.
    for (std::size_t at = 0; (at = c.keys.find('\r', at)) != std::string::npos; ++at) {
      fullFields += at >= 2 && std::isdigit(static_cast<unsigned char>(c.keys[at - 1])) &&
                    std::isdigit(static_cast<unsigned char>(c.keys[at - 2]));
    }
    const auto& events = v.t.sound.events;
    const auto pauses = std::count_if(
        events.begin(), events.end(),
        [](const SoundRecorder::Event& e) { return e.kind == SoundRecorder::Kind::SpeakerOff; });
    // Both sides are signed, so fewer pauses than full fields would show as a negative number
    // instead of wrapping.
    EXPECT_EQ(pauses - static_cast<long>(fullFields), c.refusals)
        << "one refusal pause per refused date";
  }
}

TEST(AgendaScreen, theCursorIsHiddenOnceTheEntryIsStored) {
  AgendaVisit v;
  // No key for the closing prompt: the run stops at it.
  EXPECT_EQ(v.run("5\r3\r96\rX\r"), RunEnd::KeysRanOut);
  EXPECT_EQ(test::readBytes("KAVO.DAT"), fileWith("05/03/96;X"));
  EXPECT_FALSE(v.t.console.screen.cursorShape.visible());
}

TEST(AgendaScreen, escInTheTextFieldStillAddsTheEntry) {
  AgendaVisit v;
  v.t.console.type("5\r3\r96\rfin");
  v.t.console.typeCodes({27});
  v.t.console.typeCodesAt(1'000'000, {' '});  // later, so that the Esc stands alone
  EXPECT_EQ(v.run(""), RunEnd::Finished);
  EXPECT_EQ(test::readBytes("KAVO.DAT"), fileWith("05/03/96;fin"));
  // The space was taken by the closing prompt, so Esc ended the text field and not the visit.
  EXPECT_EQ(v.t.console.keysLeft(), 0u);
}

TEST(AgendaScreen, escInTheDayFieldBeforeAnythingIsTypedAddsNothing) {
  AgendaVisit v;
  v.t.console.typeCodes({27});
  v.t.console.typeCodesAt(1'000'000, {' '});  // later, so that the Esc stands alone
  EXPECT_EQ(v.run(""), RunEnd::Finished);
  EXPECT_EQ(test::readBytes("KAVO.DAT"), test::dosLines(SettingsLines)) << "not a byte changed";
  EXPECT_FALSE(test::exists("KAVO.BAK")) << "no change was made";
  // The space is still waiting: the visit ended at the Esc, without asking for a key.
  EXPECT_EQ(v.t.console.keysLeft(), 1u) << "no closing prompt";
  EXPECT_EQ(rowText(v.t.console.screen, 8), std::string(80, ' ')) << "left on a cleared screen";
  EXPECT_FALSE(v.t.console.screen.cursorShape.visible());
}

TEST(AgendaScreen, escAfterADayIsTypedEndsTheFieldOnly) {
  AgendaVisit v;
  v.t.console.type("5");
  v.t.console.typeCodes({27});
  // Esc keeps the 5 and moves on, so these keys fill in the month, the year and the text, and the
  // final space answers the closing prompt.
  v.t.console.typeCodesAt(1'000'000, {'3', '\r', '9', '6', '\r', 'X', '\r', ' '});
  EXPECT_EQ(v.run(""), RunEnd::Finished);
  EXPECT_EQ(test::readBytes("KAVO.DAT"), fileWith("05/03/96;X"));
}

TEST(AgendaScreen, theYearZeroIsEveryYearAndTheHintSaysSo) {
  AgendaVisit v;
  EXPECT_EQ(v.run("5\r3\r0\r"), RunEnd::KeysRanOut) << "in the text field";
  // The hint shows day and month without leading zeros, unlike the stored line. It is 50
  // characters long and fills columns 15 to 64.
  EXPECT_EQ(v.row(21, 15, 50), cp437("Inscrivez votre texte pour le 5/3 de chaque année."));
  // Continues at column 65, right after the hint: 13 blanks, then the frame's vertical bar in
  // column 78. A hint that wrote too far would overwrite it.
  EXPECT_EQ(v.row(21, 65, 14), std::string(13, ' ') + "\xB3") << "the frame stays whole";
}

TEST(AgendaScreen, anOutOfRangeValueIsShownAgainInItsField) {
  AgendaVisit v;
  EXPECT_EQ(v.run("32\r"), RunEnd::KeysRanOut) << "still asking for the day";
  EXPECT_EQ(v.row(8, 5, 11), "JOUR  :  32");
  // The cursor is back on the first digit of the refused value, which stands in columns 14 and 15.
  EXPECT_EQ(v.t.console.screen.cursorColumn, 14);
  // The arguments are column, then row, the reverse of row(), which takes the row first. The
  // attribute 0x3E is yellow, 14, on cyan, 3.
  EXPECT_EQ(v.t.console.screen.at(14, 8).attribute, 0x3E) << "field on cyan";
  EXPECT_TRUE(v.t.console.screen.cursorShape.visible());
}

TEST(AgendaScreen, theNextVisitShowsThePreviousDate) {
  AgendaVisit v;
  // The last space answers the closing prompt; without it the run would stop there and the screen
  // would not be cleared.
  EXPECT_EQ(v.run("14\r7\r96\run\r "), RunEnd::Finished);
  EXPECT_EQ(v.t.console.screen.attribute & 0x0F, 14);
  EXPECT_EQ(rowText(v.t.console.screen, 8), std::string(80, ' ')) << "cleared after the prompt";

  // Two Enters accept the day and month left from the first run, and nothing is stored because the
  // year is still open.
  EXPECT_EQ(v.run("\r\r"), RunEnd::KeysRanOut) << "the visit stops at the year field";
  EXPECT_EQ(v.row(8, 5, 39), "JOUR  :  14    MOIS :   7   ANNEE :  96");

  // Three Enters take over 14, 7 and 96, so the second entry gets the same date. The first one
  // stays in the file, as July 1996 is still to come.
  EXPECT_EQ(v.run("\r\r\rdeux\r "), RunEnd::Finished);
  std::vector<std::string> lines = KeptLines;
  lines.push_back(TomorrowLine);
  lines.push_back("14/07/96;un");
  lines.push_back("14/07/96;deux");
  EXPECT_EQ(test::readBytes("KAVO.DAT"), test::dosLines(lines));
}

TEST(AgendaScreen, goldenScreenWithItsHint) {
  AgendaVisit v;
  EXPECT_EQ(v.run("5\r3\r96\r"), RunEnd::KeysRanOut) << "in the text field";
  // The hint with a year has 37 characters; the 25 blanks after it check that the rest of its 62
  // columns is empty.
  EXPECT_EQ(v.row(21, 15, 62), "Inscrivez votre texte pour le 5/3/96." + std::string(25, ' '));
  EXPECT_TRUE(test::matchesGolden(v.t.console.screen, "agenda_screen_hint"));
}

}  // namespace
}  // namespace kavo
