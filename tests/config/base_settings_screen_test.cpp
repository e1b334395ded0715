#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "config/config_menu.h"
#include "files/program_end.h"
#include "support/config_session.h"
#include "support/golden.h"

namespace kavo {
namespace {

using namespace test;

// The configuration mode alone, from the title screen to QUITTER or the end of the keys.
int configurationMode(Devices& dev) {
  try {
    runConfiguration(dev, currentFolder());
  } catch (const ProgramEnd& end) {
    return end.exitCode;
  }
  return 0;
}

struct ScreenSession : Session {
  explicit ScreenSession(const std::vector<std::string>& lines = {})
      : Session(configurationMode, lines) {}
};

// The answers of one visit and the four lines they store.
struct AnswerCase {
  const char* name;
  Keys script;  // after CONFIG is chosen, up to the end of the extension field
  std::vector<std::string> stored;
};

// clang-format off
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
// clang-format on

TEST(BaseSettingsScreen, answersAreStored) {
  for (const AnswerCase& c : AnswerCases) {
    SCOPED_TRACE(c.name);
    ScreenSession s(DefaultLines);
    EXPECT_EQ(s.run(keys({ToBaseSettings, c.script, Quit})), RunEnd::Finished);
    std::vector<std::string> lines = c.stored;
    lines.insert(lines.end(), {"LONG=", "LAT="});
    EXPECT_EQ(test::readBytes("KAVO.DAT"), test::dosLines(lines));
  }
}

TEST(BaseSettingsScreen, escInTheNameEndsItLikeEnter) {
  ScreenSession s(DefaultLines);
  s.t.console.typeCodes(keys({ToBaseSettings, typed("oo1ab"), Keys{27}}));
  // Later keys, so that the Esc stands alone and is not read as an extended key.
  s.t.console.typeCodesAt(1'000'000, keys({typed("x"), Enter, Quit}));
  EXPECT_EQ(test::runOnKeys(s.t.console, [&] { s.exitCode = configurationMode(s.t.devices); }),
            RunEnd::Finished)
      << "QUITTER was reached";
  EXPECT_EQ(test::readBytes("KAVO.DAT"),
            test::dosLines({"PAUSE=OUI", "COULEUR=OUI", "SON=1", "FICHIER=ab.x", "LONG=", "LAT="}));
}

TEST(BaseSettingsScreen, leavingBeforeTheLastAnswerChangesNothing) {
  ScreenSession s(DefaultLines);
  EXPECT_EQ(s.run(keys({ToBaseSettings, typed("nn0rapport"), Enter, typed("tx")})),
            RunEnd::KeysRanOut);
  EXPECT_EQ(test::readBytes("KAVO.DAT"), test::dosLines(DefaultLines));
  EXPECT_FALSE(test::exists("KAVO.BAK"));
}

// Regression: a report file named KAVO.DAT wiped the options and the agenda at the next daily
// run. A name that would be the settings file or its backup gives the refusal pause, and the
// name and its extension are asked again.
TEST(BaseSettingsScreen, theSettingsFileAndItsBackupAreRefusedAsReportFile) {
  const auto pauses = [](const ScreenSession& s) {
    const auto& e = s.t.sound.events;
    return std::count_if(e.begin(), e.end(), [](const SoundRecorder::Event& x) {
      return x.kind == SoundRecorder::Kind::SpeakerOff;
    });
  };
  struct Case {
    const char* name;
    const char* reportName;
    const char* extension;
    bool refused;
  };
  const Case cases[] = {
      {"the settings file", "KAVO", "DAT", true},
      {"in lower case", "kavo", "dat", true},
      {"the backup", "Kavo", "Bak", true},
      {"a link to the settings file", "lien", "txt", true},
      {"an ordinary name", "kavo", "txt", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenSession s(DefaultLines);
    ASSERT_EQ(::symlink("KAVO.DAT", "LIEN.TXT"), 0);
    const Keys answers =
        keys({ToBaseSettings, typed("oo1"), typed(c.reportName), Enter, typed(c.extension), Enter});
    s.run(answers);
    if (c.refused) {
      EXPECT_EQ(test::readBytes("KAVO.DAT"), test::dosLines(DefaultLines)) << "nothing stored yet";
      EXPECT_EQ(s.t.console.screen.cursorColumn, 16) << "the name is asked again";
      EXPECT_EQ(s.t.console.screen.cursorRow, 14);
      EXPECT_EQ(s.glyphs(16, 14, 8), std::string(8, ' '));
      EXPECT_EQ(s.glyphs(45, 14, 3), "   ");
    }
    // The same typing with another extension: as many refusals of the field editor.
    ScreenSession plain(DefaultLines);
    plain.run(
        keys({ToBaseSettings, typed("oo1"), typed(c.reportName), Enter, typed("txx"), Enter}));
    EXPECT_EQ(pauses(s) - pauses(plain), c.refused ? 1 : 0) << "the refusal pause";
    if (!c.refused) continue;

    ScreenSession again(DefaultLines);
    ASSERT_EQ(::symlink("KAVO.DAT", "LIEN.TXT"), 0);
    again.run(keys({answers, typed("rapport"), Enter, typed("txt"), Enter, Quit}));
    EXPECT_EQ(test::readBytes("KAVO.DAT"),
              test::dosLines(
                  {"PAUSE=OUI", "COULEUR=OUI", "SON=1", "FICHIER=rapport.txt", "LONG=", "LAT="}));
  }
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
    ScreenSession s(DefaultLines);
    EXPECT_EQ(s.run(keys({ToBaseSettings, c.answered})), RunEnd::KeysRanOut);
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
    ScreenSession s(DefaultLines);
    EXPECT_EQ(s.run(keys({ToBaseSettings, c.answered})), RunEnd::KeysRanOut);
    EXPECT_EQ(s.t.console.screen.cursorShape.visible(), c.visible);
    if (c.visible) {
      EXPECT_EQ(s.t.console.screen.cursorColumn, c.column);
      EXPECT_EQ(s.t.console.screen.cursorRow, 14);
    }
  }
}

}  // namespace
}  // namespace kavo
