#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/entry.h"
#include "devices/cp437.h"
#include "devices/memory_devices.h"
#include "support/golden.h"
#include "support/temp_dir.h"

namespace kavo {
namespace {

using Keys = std::vector<int>;
const Keys Right{0, 77}, End{0, 79}, Enter{13};

Keys typed(const std::string& text) { return Keys(text.begin(), text.end()); }

Keys keys(std::initializer_list<Keys> parts) {
  Keys all;
  for (const Keys& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

const std::vector<std::string> DefaultLines{"PAUSE=OUI", "COULEUR=OUI", "SON=1",
                                            "FICHIER=KAVO.TXT", "LONG=", "LAT="};

// Title screen passed with a key, CONFIG chosen with Enter.
const Keys ToBaseSettings = keys({typed(" "), Enter});
// From the menu: End, Enter chooses QUITTER.
const Keys Quit = keys({End, Enter});

// A whole configuration session in a fresh directory on 14 July 1996.
struct Session {
  test::TempDir dir;
  TestDevices t;
  int exitCode = -1;

  explicit Session(const std::vector<std::string>& settingsLines = {}) {
    t.clock.set(1996, 7, 14);
    if (!settingsLines.empty()) test::writeBytes("KAVO.DAT", test::dosLines(settingsLines));
  }
  void run(const Keys& script) {
    t.console.typeCodes(script);
    exitCode = runProgram(t.devices, {"/config"});
  }
  std::string glyphs(int column, int row, int count) const {
    return cp437ToUtf8(rowText(t.console.screen, row).substr(static_cast<std::size_t>(column - 1),
                                                             static_cast<std::size_t>(count)));
  }
};

TEST(ConfigSession, missingSettingsFileIsCreatedBeforeTheTitleScreen) {
  Session s;
  s.run({});  // the keys run out at the title screen's prompt
  EXPECT_EQ(s.exitCode, 0);
  EXPECT_EQ(test::readBytes("KAVO.DAT"), test::dosLines(DefaultLines));
  EXPECT_EQ(s.glyphs(26, 18, 27), " CONFIGURATION DE KAVO.EXE,");
}

TEST(ConfigSession, anExistingSettingsFileIsLeftAlone) {
  Session s({"SON=2"});
  s.run({});
  EXPECT_EQ(test::readBytes("KAVO.DAT"), test::dosLines({"SON=2"}));
}

const std::vector<std::string> RichLines{
    "PAUSE=NON", "; my own note", "COULEUR=OUI", "SON=1", "FICHIER=KAVO.TXT",
    "LONG=7.517", "LAT=48.520", "20/07/96;plus tard", "14/07/96;aujourd'hui", "pause=oui"};

TEST(ConfigSession, baseSettingsThenQuit) {
  Session s(RichLines);
  s.run(keys({ToBaseSettings, typed("ON2rapport"), Enter, typed("txt"), Enter, Quit}));
  EXPECT_EQ(s.exitCode, 0);
  EXPECT_EQ(test::readBytes("KAVO.DAT"),
            test::dosLines({"PAUSE=OUI", "; my own note", "COULEUR=NON", "SON=2", "FICHIER=rapport.txt",
                            "LONG=7.517", "LAT=48.520", "20/07/96;plus tard", "14/07/96;aujourd'hui",
                            "pause=oui"}));
  EXPECT_FALSE(test::exists("KAVO.BAK"));
  for (int row = 1; row <= ScreenRows; ++row) EXPECT_EQ(rowText(s.t.console.screen, row), std::string(80, ' '));
  EXPECT_TRUE(s.t.console.screen.cursorShape.visible());
}

TEST(ConfigSession, quitPurgesPastAgendaLines) {
  Session s({"PAUSE=OUI", "13/07/96;hier", "14/07/96;aujourd'hui", "15/07/96;demain"});
  s.run(Quit);
  EXPECT_EQ(s.exitCode, 0);
  EXPECT_EQ(test::readBytes("KAVO.DAT"),
            test::dosLines({"PAUSE=OUI", "14/07/96;aujourd'hui", "15/07/96;demain"}));
  EXPECT_FALSE(test::exists("KAVO.BAK"));
}

TEST(ConfigSession, afterTheScreenTheMenuOpensOnItemOne) {
  Session s(DefaultLines);
  s.run(keys({ToBaseSettings, typed("nn0"), Enter, Enter}));  // keys run out in the menu
  EXPECT_EQ(s.glyphs(4, 23, 22), "Configuration de base.");
  EXPECT_EQ(s.t.console.screen.at(4, 20).attribute, 0x3E) << "CONFIG highlighted";
  EXPECT_EQ(rowText(s.t.console.screen, 8), std::string(80, ' ')) << "the screen was cleared";
  EXPECT_FALSE(s.t.console.screen.cursorShape.visible());
  EXPECT_TRUE(test::exists("KAVO.BAK")) << "written before the menu came back";
}

// The answers of one visit and the four lines they store.
struct AnswerCase {
  const char* name;
  Keys script;  // after CONFIG is chosen, up to the end of the extension field
  std::vector<std::string> stored;
};

const AnswerCase AnswerCases[] = {
    {"twoEntersMeanNoReportFile", keys({typed("oo1"), Enter, Enter}),
     {"PAUSE=OUI", "COULEUR=OUI", "SON=1", "FICHIER=."}},
    {"nameAndExtensionKeepTheirCase", keys({typed("nN0RapPort"), Enter, typed("TxT"), Enter}),
     {"PAUSE=NON", "COULEUR=NON", "SON=0", "FICHIER=RapPort.TxT"}},
    {"endKeyAnswersOAtThePause", keys({End, typed("n2"), Enter, Enter}),
     {"PAUSE=OUI", "COULEUR=NON", "SON=2", "FICHIER=."}},
    {"otherKeysAreSkipped", keys({typed("xy3"), Right, typed("n"), Keys{13, 27}, typed("xo9a2"), Enter, Enter}),
     {"PAUSE=NON", "COULEUR=OUI", "SON=2", "FICHIER=."}},
    {"blanksInsideTheNameStay", keys({typed("oo1a b"), Enter, typed(" c"), Enter}),
     {"PAUSE=OUI", "COULEUR=OUI", "SON=1", "FICHIER=a b.c"}},
    {"eightCharactersFillTheName", keys({typed("oo1abcdefghij"), Enter, Enter}),
     {"PAUSE=OUI", "COULEUR=OUI", "SON=1", "FICHIER=abcdefgj."}},
};

TEST(BaseSettingsScreen, answersAreStored) {
  for (const AnswerCase& c : AnswerCases) {
    SCOPED_TRACE(c.name);
    Session s(DefaultLines);
    s.run(keys({ToBaseSettings, c.script, Quit}));
    std::vector<std::string> lines = c.stored;
    lines.insert(lines.end(), {"LONG=", "LAT="});
    EXPECT_EQ(test::readBytes("KAVO.DAT"), test::dosLines(lines));
  }
}

TEST(BaseSettingsScreen, escInTheNameEndsItLikeEnter) {
  Session s(DefaultLines);
  s.t.console.typeCodes(keys({ToBaseSettings, typed("oo1ab"), Keys{27}}));
  // Later keys, so that the Esc stands alone and is not read as an extended key.
  s.t.console.typeCodesAt(1'000'000, keys({typed("x"), Enter, Quit}));
  s.exitCode = runProgram(s.t.devices, {"/config"});
  EXPECT_EQ(test::readBytes("KAVO.DAT"),
            test::dosLines({"PAUSE=OUI", "COULEUR=OUI", "SON=1", "FICHIER=ab.x", "LONG=", "LAT="}));
}

TEST(BaseSettingsScreen, leavingBeforeTheLastAnswerChangesNothing) {
  Session s(DefaultLines);
  s.run(keys({ToBaseSettings, typed("nn0rapport"), Enter, typed("tx")}));
  EXPECT_EQ(test::readBytes("KAVO.DAT"), test::dosLines(DefaultLines));
  EXPECT_FALSE(test::exists("KAVO.BAK"));
}

// The screen at each question: what has been answered before it, and what the screen shows.
struct QuestionCase {
  const char* golden;
  Keys answered;
};

const QuestionCase Questions[] = {
    {"base_settings_pause", {}},
    {"base_settings_colour", typed("O")},
    {"base_settings_sound", typed("On")},
    {"base_settings_name", typed("On2")},
    {"base_settings_extension", keys({typed("On2rapport"), Enter})},
};

TEST(BaseSettingsScreen, goldenAtEachQuestion) {
  for (const QuestionCase& c : Questions) {
    SCOPED_TRACE(c.golden);
    Session s(DefaultLines);
    s.run(keys({ToBaseSettings, c.answered}));
    EXPECT_TRUE(test::matchesGolden(s.t.console.screen, c.golden));
  }
}

TEST(BaseSettingsScreen, cursorShownOnlyForTheFileFields) {
  const struct {
    const char* name;
    Keys answered;
    bool visible;
    int column;
  } cases[] = {
      {"atThePause", {}, false, 0},
      {"atTheName", typed("on2"), true, 16},
      {"atTheExtension", keys({typed("on2ab"), Enter}), true, 45},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session s(DefaultLines);
    s.run(keys({ToBaseSettings, c.answered}));
    EXPECT_EQ(s.t.console.screen.cursorShape.visible(), c.visible);
    if (c.visible) {
      EXPECT_EQ(s.t.console.screen.cursorColumn, c.column);
      EXPECT_EQ(s.t.console.screen.cursorRow, 14);
    }
  }
}

}  // namespace
}  // namespace kavo
