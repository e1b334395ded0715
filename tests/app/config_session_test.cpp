/*
 * Runs the program in its configuration mode on scripted keys and checks what it leaves behind:
 * the settings file KAVO.DAT, its backup KAVO.BAK, the screen and the exit code. A session starts
 * from the lines given to it, run plays the keys until the program finishes or asks for one more
 * than there are, and the files are read after that. Two tests also load the result with the
 * program's own settings reader, since a file can look right and still be read differently.
 */
#include "support/config_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/entry.h"
#include "settings/settings_reader.h"

namespace kavo {
namespace {

using namespace test;

// The program started with /config, as its entry runs it.
int configCommand(Devices& dev) {
  // Goes through the command line parser, so the choice of the mode is exercised along with the
  // screens.
  return runProgram(dev, currentFolder(), parseCommandLine({"/config"}).line);
}

struct ProgramSession : Session {
  explicit ProgramSession(const std::vector<std::string>& lines = {})
      : Session(configCommand, lines) {}
};

// With no keys the run stops at the first key wait, so a file found afterwards was written before
// any answer.
TEST(ConfigSession, missingSettingsFileIsCreatedBeforeTheTitleScreen) {
  ProgramSession s;
  EXPECT_EQ(s.run({}), RunEnd::KeysRanOut) << "at the title screen's prompt";
  EXPECT_EQ(s.exitCode, 0);
  EXPECT_EQ(test::readBytes("KAVO.DAT"), test::dosLines(DefaultLines));
  // Column 26, row 18, 27 characters.
  EXPECT_EQ(s.glyphs(26, 18, 27), " CONFIGURATION DE KAVO.EXE,");
}

TEST(ConfigSession, anExistingSettingsFileIsLeftAlone) {
  ProgramSession s({"SON=2"});
  EXPECT_EQ(s.run({}), RunEnd::KeysRanOut);
  EXPECT_EQ(test::readBytes("KAVO.DAT"), test::dosLines({"SON=2"}));
}

// Holds what a rewrite could damage: a note, agenda lines out of date order, and the PAUSE key
// twice, the second time in lower case. The test below expects both PAUSE lines to take the new
// value.
const std::vector<std::string> RichLines{"PAUSE=NON",  "; my own note",      "COULEUR=OUI",
                                         "SON=1",      "FICHIER=KAVO.TXT",   "LONG=7.517",
                                         "LAT=48.520", "20/07/96;plus tard", "14/07/96;aujourd'hui",
                                         "pause=oui"};

TEST(ConfigSession, baseSettingsThenQuit) {
  ProgramSession s(RichLines);
  // O, N and 2 answer pause, colour and sound; the report's name is typed in two parts, rapport
  // and txt, which are joined by a dot in the file.
  EXPECT_EQ(s.run(keys({ToBaseSettings, typed("ON2rapport"), Enter, typed("txt"), Enter, Quit})),
            RunEnd::Finished);
  EXPECT_EQ(s.exitCode, 0);
  EXPECT_EQ(test::readBytes("KAVO.DAT"),
            test::dosLines({"PAUSE=OUI", "; my own note", "COULEUR=NON", "SON=2",
                            "FICHIER=rapport.txt", "LONG=7.517", "LAT=48.520", "20/07/96;plus tard",
                            "14/07/96;aujourd'hui", "PAUSE=OUI"}));
  // QUITTER purged nothing: the backup of the base settings stays.
  EXPECT_EQ(test::readBytes("KAVO.BAK"), test::dosLines(RichLines));
  for (int row = 1; row <= ScreenRows; ++row)
    EXPECT_EQ(rowText(s.t.console.screen, row), std::string(80, ' '));
  // The menu hides the cursor, so leaving the program has to show it again.
  EXPECT_TRUE(s.t.console.screen.cursorShape.visible());
}

// The README's banner file has no COULEUR=, SON= or FICHIER= line: CONFIG once changed its PAUSE=
// line alone, so that the report still went to kavo.txt and the alarm still sounded.
TEST(ConfigSession, baseSettingsOnAFileWithoutTheirLinesAreWhatReadsBack) {
  const std::vector<std::string> banner{"HEURE=LOCALE", "FETES=MOBILES", "SEMAINE=ISO",
                                        "CODAGE=UTF8",  "LONG=4.84",     "LAT=45.76"};
  ProgramSession s(banner);
  EXPECT_EQ(s.run(keys({ToBaseSettings, typed("NN0BANNER"), Enter, typed("TXT"), Enter, Quit})),
            RunEnd::Finished);
  std::vector<std::string> after = banner;
  // Settings without a line of their own are added after the existing lines, which keep their text
  // and order.
  after.insert(after.end(), {"PAUSE=NON", "COULEUR=NON", "SON=0", "FICHIER=BANNER.TXT"});
  EXPECT_EQ(test::readBytes("KAVO.DAT"), test::dosLines(after));
  const SettingsReading reading = readSettingsOfDay(currentFolder(), Date{2027, 3, 1});
  ASSERT_TRUE(reading.found);
  const Settings& read = reading.settings;
  EXPECT_FALSE(read.pauseEnabled);
  EXPECT_FALSE(read.colourEnabled);
  EXPECT_EQ(read.soundMode, SoundMode::None);
  EXPECT_EQ(read.reportFile, "BANNER.TXT");
}

// A file without LONG= and LAT= given the locator JN25KS showed 4.875/45.771 and kept the
// built-in place; lower-case keys were never updated either.
TEST(ConfigSession, aPlaceConfirmedIsThePlaceRead) {
  // One file lacks both coordinates, the other has them under keys in unusual case; the place must
  // be read back from either.
  const std::vector<std::vector<std::string>> files{{"PAUSE=NON"}, {"long=2.35", "Lat=48.85"}};
  for (const std::vector<std::string>& lines : files) {
    SCOPED_TRACE(lines.front());
    ProgramSession s(lines);
    EXPECT_EQ(s.run(keys({typed(" "), Right, Enter, typed("2JN25KS"), Enter, typed(" "), Quit})),
              RunEnd::Finished);
    const SettingsReading reading = readSettingsOfDay(currentFolder(), Date{2027, 3, 1});
    ASSERT_TRUE(reading.found);
    const Settings& read = reading.settings;
    // The locator stands for the centre of its square. Longitude: J2 gives 4°, K adds 10 × 5',
    // half a square 2.5', so 4.875. Latitude: N5 gives 45°, S adds 18 × 2.5', half a square 1.25',
    // so 45.7708, kept as 45.771.
    EXPECT_DOUBLE_EQ(read.place.longitudeEastDeg, 4.875);
    EXPECT_DOUBLE_EQ(read.place.latitudeNorthDeg, 45.771);
  }
}

// --date is the daily run's: before /config it does not move the day the purge compares with,
// which would drop 15/07/96 as past on 14 July 1999.
TEST(ConfigSession, anotherDayBeforeTheModeLeavesTheAgendaToday) {
  // Built on Session itself, because ProgramSession always starts with /config alone.
  Session s(
      [](Devices& dev) {
        return runProgram(dev, currentFolder(),
                          parseCommandLine({"--date=1999-07-14", "/config"}).line);
      },
      {"PAUSE=OUI", "13/07/96;hier", "15/07/96;demain"});
  EXPECT_EQ(s.run(Quit), RunEnd::Finished);
  // The line of the 13th is gone, which shows that the purge did run.
  EXPECT_EQ(test::readBytes("KAVO.DAT"), test::dosLines({"PAUSE=OUI", "15/07/96;demain"}));
}

TEST(ConfigSession, quitPurgesPastAgendaLines) {
  ProgramSession s({"PAUSE=OUI", "13/07/96;hier", "14/07/96;aujourd'hui", "15/07/96;demain"});
  EXPECT_EQ(s.run(Quit), RunEnd::Finished);
  EXPECT_EQ(s.exitCode, 0);
  EXPECT_EQ(test::readBytes("KAVO.DAT"),
            test::dosLines({"PAUSE=OUI", "14/07/96;aujourd'hui", "15/07/96;demain"}));
  // The purge on quitting rewrites the settings file without a backup, unlike a change of the base
  // settings.
  EXPECT_FALSE(test::exists("KAVO.BAK"));
}

TEST(ConfigSession, afterTheScreenTheMenuOpensOnItemOne) {
  ProgramSession s(DefaultLines);
  // The answers are in lower case and both parts of the name are passed with Enter alone; the keys
  // then run out in the menu, so the checks below see it still open.
  EXPECT_EQ(s.run(keys({ToBaseSettings, typed("nn0"), Enter, Enter})), RunEnd::KeysRanOut)
      << "in the menu";
  EXPECT_EQ(s.glyphs(4, 23, 22), "Configuration de base.");
  EXPECT_EQ(s.t.console.screen.at(4, 20).attribute, 0x3E) << "CONFIG highlighted";
  EXPECT_EQ(rowText(s.t.console.screen, 8), std::string(80, ' ')) << "the screen was cleared";
  EXPECT_FALSE(s.t.console.screen.cursorShape.visible());
  EXPECT_TRUE(test::exists("KAVO.BAK")) << "written before the menu came back";
}

}  // namespace
}  // namespace kavo
