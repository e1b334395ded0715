/*
 * Answers the options screen's six questions from a string of keys and checks the settings file it
 * rewrites, the backup, and the values the settings reader then finds. OptionsVisit starts each
 * visit from given lines on 1 July 1996. The first test goes through to the end; the second stops
 * at each question in turn by letting the keys run out, and compares the screen with a golden one.
 */
#include "config/options_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/screen_kit.h"
#include "settings/settings_reader.h"
#include "support/golden.h"
#include "support/screen_visit.h"
#include "support/temp_dir.h"
#include "terminal/key_codes.h"

namespace kavo {
namespace {

using test::RunEnd;

const std::vector<std::string> WithoutTheLines = {"PAUSE=OUI", "SON=1", "LONG=4.84", "LAT=45.76"};
// The blanks around the = and the lower case check that a line is recognised by its key however it
// is written; the agenda line at the end must come through unchanged.
const std::vector<std::string> InLowerCase = {"PAUSE=OUI",     "heure=locale", "fetes=mobiles",
                                              "semaine = iso", "codage=utf8",  "rappel=12",
                                              "almanach=oui",  "14/07/96;Fete"};

struct OptionsVisit : test::ScreenVisit {
  explicit OptionsVisit(const std::vector<std::string>& lines)
      : ScreenVisit(runOptionsScreen, 1996, 7, 1, lines) {}
};

// Reads the file from disk again through the program's own reader, for the same day as the visit.
Settings readBack() { return readSettingsOfDay(currentFolder(), Date{1996, 7, 1}).settings; }

// What the six answers read back as: local time, feasts, ISO weeks, UTF-8, reminder, almanac.
struct Answers {
  bool localTime, movableFeasts, isoWeeks, utf8Report;
  int reminderDays;
  bool almanac;
};

// The answers stored by rule: each key's line rewritten where it stands, in any case, a missing
// one added after the last line; the file then reads back as the answers.
TEST(OptionsScreen, answersAreStoredAndReadBack) {
  struct Case {
    const char* name;
    std::vector<std::string> before;
    std::string keys;
    std::vector<std::string> after;
    Answers answers;
  };
  const std::string enter(1, static_cast<char>(KeyCode::Enter));
  // Keys are taken in question order. In "xo1n yo-n3" the x, 1, blank, y and - are skipped, which
  // leaves o, n, o, n and the number 3. Enter alone at the reminder keeps the 12 of the file, and
  // 40 is refused, so the 31 typed after it is the one stored.
  const Case cases[] = {
      {"a file without the lines",
       WithoutTheLines,
       "onon7" + enter + "o",
       {"PAUSE=OUI", "SON=1", "LONG=4.84", "LAT=45.76", "HEURE=LOCALE", "FETES=FIXES",
        "SEMAINE=ISO", "CODAGE=CP437", "RAPPEL=7", "ALMANACH=OUI"},
       {true, false, true, false, 7, true}},
      {"a file with them in lower case, the reminder kept",
       InLowerCase,
       "NnnN" + enter + "n",
       {"PAUSE=OUI", "HEURE=UT", "FETES=FIXES", "SEMAINE=KAVO", "CODAGE=CP437", "RAPPEL=12",
        "ALMANACH=NON", "14/07/96;Fete"},
       {false, false, false, false, 12, false}},
      {"keys that are no answer are skipped",
       WithoutTheLines,
       "xo1n yo-n3" + enter + "?O",
       {"PAUSE=OUI", "SON=1", "LONG=4.84", "LAT=45.76", "HEURE=LOCALE", "FETES=FIXES",
        "SEMAINE=ISO", "CODAGE=CP437", "RAPPEL=3", "ALMANACH=OUI"},
       {true, false, true, false, 3, true}},
      {"a reminder past 31 is asked again",
       WithoutTheLines,
       "nnnn40" + enter + "31" + enter + "n",
       {"PAUSE=OUI", "SON=1", "LONG=4.84", "LAT=45.76", "HEURE=UT", "FETES=FIXES", "SEMAINE=KAVO",
        "CODAGE=CP437", "RAPPEL=31", "ALMANACH=NON"},
       {false, false, false, false, 31, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OptionsVisit v(c.before);
    EXPECT_EQ(v.run(c.keys), RunEnd::Finished);
    EXPECT_EQ(test::readBytes("KAVO.DAT"), test::dosLines(c.after));
    // The backup holds the file as it was before the visit, byte for byte.
    EXPECT_EQ(test::readBytes("KAVO.BAK"), test::dosLines(c.before));
    const Settings s = readBack();
    EXPECT_EQ(s.localTime, c.answers.localTime);
    EXPECT_EQ(s.movableFeasts, c.answers.movableFeasts);
    EXPECT_EQ(s.isoWeeks, c.answers.isoWeeks);
    EXPECT_EQ(s.utf8Report, c.answers.utf8Report);
    EXPECT_EQ(s.reminderDays, c.answers.reminderDays);
    EXPECT_EQ(s.almanac, c.answers.almanac);
    EXPECT_EQ(rowText(v.t.console.screen, 6), std::string(80, ' ')) << "left on a cleared screen";
  }
}

// Each question shows the file's present value beside it, and its text on rows 21 and 22.
TEST(OptionsScreen, eachQuestionShowsThePresentValue) {
  struct Case {
    const char* golden;
    std::vector<std::string> lines;
    std::string answered;
  };
  // The number of answers given selects the question on display: none stops at the first, four at
  // the reminder. The last case adds Enter, which passes the reminder with its present value.
  const Case cases[] = {
      {"options_local_time", WithoutTheLines, ""}, {"options_feasts", WithoutTheLines, "o"},
      {"options_iso_week", WithoutTheLines, "on"}, {"options_utf8", WithoutTheLines, "ono"},
      {"options_reminder", InLowerCase, "oooo"},   {"options_almanac", InLowerCase, "oooo\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    OptionsVisit v(c.lines);
    EXPECT_EQ(v.run(c.answered), RunEnd::KeysRanOut);
    EXPECT_TRUE(test::matchesGolden(v.t.console.screen, c.golden));
    for (const int row : {ConfigLayout::FirstHintRow, ConfigLayout::SecondHintRow})
      EXPECT_EQ(v.t.console.screen.at(78, row).ch, 0xB3) << "the hint stays inside the box";
  }
}

}  // namespace
}  // namespace kavo
