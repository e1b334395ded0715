#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "files/dos_files.h"
#include "files/file_names.h"
#include "files/file_replacement.h"
#include "files/internal.h"
#include "files/program_end.h"
#include "settings/internal.h"
#include "support/temp_dir.h"
#include "text/cp437.h"

namespace kavo {
namespace {

// The tests run in a fresh current directory (test::TempDir); the folder argument names it.
const Folder Here = currentFolder();

using test::dosLines;
using test::readBytes;
using test::writeBytes;

struct Loaded {
  Settings settings;
  ScreenColours colours = ColourSet;
};

Loaded loadFrom(const std::string& bytes) {
  test::TempDir dir;
  writeBytes("KAVO.DAT", bytes);
  Loaded l;
  loadSettings(Here, l.settings, l.colours);
  return l;
}

std::string longText(std::size_t n, char c = 'x') { return std::string(n, c); }

TEST(LoadSettings, readsEachLineByItsKeyAndLength) {
  struct Case {
    const char* name;
    std::string bytes;
    bool pause = false;
    bool colour = true;
    SoundMode sound = SoundMode::Speaker;
    std::string report = "kavo.txt";
  };
  // clang-format off
  const Case cases[] = {
      {"keys in mixed case", dosLines({"pause=oui", "Son=2", "couleur=non"}), true, false, SoundMode::Fm},
      {"SON=0 alone", dosLines({"SON=0"}), false, true, SoundMode::None},
      {"SON=0 with a trailing blank", dosLines({"SON=0 "})},
      {"SON=02", dosLines({"SON=02"})},
      {"SON=2x", dosLines({"SON=2x"})},
      {"PAUSE=OUI followed by more", dosLines({"PAUSE=OUI, merci"}), true},
      {"lines that set the defaults", dosLines({"PAUSE=NON", "COULEUR=OUI", "SON=1"})},
      {"no line turns colour back on", dosLines({"COULEUR=NON", "COULEUR=OUI"}), false, false},
      {"last sound line wins", dosLines({"SON=2", "SON=0"}), false, true, SoundMode::None},
      {"FICHIER= a name", dosLines({"FICHIER=RAPPORT.TXT"}), false, true, SoundMode::Speaker, "RAPPORT.TXT"},
      {"FICHIER= keeps the name's case", dosLines({"fichier=Rap.Txt"}), false, true, SoundMode::Speaker, "Rap.Txt"},
      {"FICHIER= trimmed", dosLines({"FICHIER=  a.b  "}), false, true, SoundMode::Speaker, "a.b"},
      {"FICHIER=.", dosLines({"FICHIER=."}), false, true, SoundMode::Speaker, ""},
      {"FICHIER= empty", dosLines({"FICHIER="}), false, true, SoundMode::Speaker, ""},
      {"FICHIER= longer than 12, whole", dosLines({"FICHIER=C:\\TEMP\\RAPPORT.TXT"}), false, true, SoundMode::Speaker, "C:\\TEMP\\RAPPORT.TXT"},
      {"FICHIER= a 40-character path", dosLines({"FICHIER=/srv/bbs/connect/texts/ctext2-paris1.txt "}), false, true, SoundMode::Speaker, "/srv/bbs/connect/texts/ctext2-paris1.txt"},
      {"FICHIER= up to the line's length", dosLines({"FICHIER=" + longText(260)}), false, true, SoundMode::Speaker, longText(255 - 8)},
      {"FICHIER= an empty extension names the file without the dot", dosLines({"FICHIER=CTEXT."}), false, true, SoundMode::Speaker, "CTEXT"},
      {"FICHIER= no extension", dosLines({"FICHIER=CTEXT"}), false, true, SoundMode::Speaker, "CTEXT"},
      {"FICHIER= the dot before trailing blanks", dosLines({"FICHIER=CTEXT.  "}), false, true, SoundMode::Speaker, "CTEXT"},
      {"FICHIER= a path's folder dot stays", dosLines({"FICHIER=/srv/bbs/."}), false, true, SoundMode::Speaker, "/srv/bbs/."},
      {"FICHIER= two dots stay", dosLines({"FICHIER=CTEXT.."}), false, true, SoundMode::Speaker, "CTEXT.."},
      {"lines ended by LF alone", "SON=2\nPAUSE=OUI\n", true, true, SoundMode::Fm},
      {"no end of line after the last", "PAUSE=OUI", true},
      {"Ctrl-Z ends the file", "SON=2\r\n\x1aPAUSE=OUI\r\n", false, true, SoundMode::Fm},
      {"a long line's rest is no line", dosLines({longText(255) + "SON=2", "PAUSE=OUI" + longText(300)}), true},
      {"control characters and NUL", dosLines({std::string("SON=2\0", 6), "\x01\x02PAUSE=OUI", "\tSON=0"})},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Loaded l = loadFrom(c.bytes);
    EXPECT_EQ(l.settings.pauseEnabled, c.pause);
    EXPECT_EQ(l.settings.colourEnabled, c.colour);
    EXPECT_EQ(l.colours.textForeground, (c.colour ? ColourSet : MonochromeSet).textForeground);
    EXPECT_EQ(l.colours.barBackground, (c.colour ? ColourSet : MonochromeSet).barBackground);
    EXPECT_EQ(l.settings.soundMode, c.sound);
    EXPECT_EQ(l.settings.reportFile, c.report);
    EXPECT_EQ(l.settings.coordinateLines, CoordinateLines::Absent);
  }
}

// The status of the coordinates as the table writes it: 999 no coordinate line, 0 read whole,
// else the position of the first bad character.
void expectCoordinateStatus(const Settings& s, int status) {
  if (status == 999) {
    EXPECT_EQ(s.coordinateLines, CoordinateLines::Absent);
  } else if (status == 0) {
    EXPECT_EQ(s.coordinateLines, CoordinateLines::ReadWhole);
  } else {
    EXPECT_EQ(s.coordinateLines, CoordinateLines::NotANumber);
    EXPECT_EQ(s.badCoordinateCharacter, status);
  }
}

// The four options of today's systems: each turned on by its key and value in any case, with
// more after the value as PAUSE=OUI takes it; any other value, or no line, leaves it off.
TEST(LoadSettings, theOptionsOfTodaysSystems) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    bool localTime = false, movableFeasts = false, isoWeeks = false, utf8Report = false;
  };
  const Case cases[] = {
      {"none", {"PAUSE=OUI", "SON=2"}},
      {"all four",
       {"HEURE=LOCALE", "FETES=MOBILES", "SEMAINE=ISO", "CODAGE=UTF8"},
       true,
       true,
       true,
       true},
      {"any case",
       {"heure=locale", "Fetes=Mobiles", "semaine=iso", "codage=utf8"},
       true,
       true,
       true,
       true},
      {"more after the value", {"HEURE=LOCALE ", "SEMAINE=ISO 8601"}, true, false, true},
      {"other values",
       {"HEURE=LOCAL", "HEURE=UT", "FETES=FIXES", "SEMAINE=", "CODAGE=UTF-8", "CODAGE=CP437"}},
      {"a blank before the key", {" HEURE=LOCALE", " CODAGE=UTF8"}},
      {"a later other value does not turn it off", {"FETES=MOBILES", "FETES=FIXES"}, false, true},
      {"beside the other options", {"SON=0", "HEURE=LOCALE", "COULEUR=NON"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Loaded l = loadFrom(dosLines(c.lines));
    EXPECT_EQ(l.settings.localTime, c.localTime);
    EXPECT_EQ(l.settings.movableFeasts, c.movableFeasts);
    EXPECT_EQ(l.settings.isoWeeks, c.isoWeeks);
    EXPECT_EQ(l.settings.utf8Report, c.utf8Report);
  }
}

TEST(LoadSettings, coordinatesAndTheirStatus) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    double longitudeWest;
    double latitude;
    std::int16_t status;
  };
  const Case cases[] = {
      {"no coordinate line", {"PAUSE=OUI"}, -2.2, 48.52, 999},
      {"empty LONG=", {"LONG="}, 0, 48.52, 1},
      {"LAT=4x", {"LAT=4x"}, -2.2, 0, 2},
      {"LONG=7.517, east positive", {"LONG=7.517"}, -7.517, 48.52, 0},
      {"both, as the coordinates screen writes them", {"LONG=-2.200", "LAT=48.520"}, 2.2, 48.52, 0},
      {"keys in lower case", {"long=1.5", "Lat=-33.9"}, -1.5, -33.9, 0},
      {"blanks around the value", {"LONG=  7.5  "}, -7.5, 48.52, 0},
      {"value cut to 12 characters", {"LONG=1.23456789012345"}, -1.2345678901, 48.52, 0},
      {"junk past the 12 characters", {"LAT=   7.5       x"}, -2.2, 7.5, 0},
      {"exponent", {"LAT=4.5e1"}, -2.2, 45, 0},
      {"two LONG= lines: the second wins", {"LONG=1", "LONG=3.5"}, -3.5, 48.52, 0},
      {"a good second LONG= replaces a bad one", {"LONG=abc", "LONG=2"}, -2, 48.52, 0},
      {"a bad second LONG= replaces a good one", {"LONG=2", "LONG=2x"}, 0, 48.52, 2},
      // A bad value hides behind no good line of the other coordinate.
      {"a bad LONG= before a good LAT=", {"LONG=abc", "LAT=45"}, 0, 45, 1},
      {"a bad LAT= before a good LONG=", {"LAT=4x", "LONG=2.5"}, -2.5, 0, 2},
      {"a bad LAT= after a good LONG=", {"LAT=45", "LONG=1;"}, 0, 45, 2},
      {"both bad: the longitude's position", {"LAT=", "LONG=12z"}, 0, 0, 3},
      {"both bad, the latitude's last", {"LONG=", "LAT=12z"}, 0, 0, 1},
      {"a bad LAT= replaced by a good one", {"LAT=4x", "LAT=48.85", "LONG=2.35"}, -2.35, 48.85, 0},
      // French users write a decimal comma; the coordinates screen writes points.
      {"a decimal comma", {"LONG=2,35", "LAT=48,85"}, -2.35, 48.85, 0},
      {"a negative value with a comma", {"LONG=-1,5"}, 1.5, 48.52, 0},
      {"two commas", {"LAT=48,8,5"}, -2.2, 0, 5},
      {"a comma and a point", {"LAT=48,8.5"}, -2.2, 0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Loaded l = loadFrom(dosLines(c.lines));
    EXPECT_DOUBLE_EQ(-l.settings.longitudeEastDeg, c.longitudeWest);
    EXPECT_DOUBLE_EQ(l.settings.latitudeDeg, c.latitude);
    expectCoordinateStatus(l.settings, c.status);
  }
}

TEST(LoadSettings, findsTheFileWithoutRegardToCaseAndNeedsNone) {
  test::TempDir dir;
  Loaded none;
  loadSettings(Here, none.settings, none.colours);
  EXPECT_EQ(none.settings.coordinateLines, CoordinateLines::Absent);
  EXPECT_EQ(none.settings.reportFile, "kavo.txt");
  writeBytes("kavo.dat", dosLines({"SON=2"}));
  Loaded l;
  loadSettings(Here, l.settings, l.colours);
  EXPECT_EQ(l.settings.soundMode, SoundMode::Fm);
}

TEST(LoadSettings, aValidUtf8LineIsReadAsUtf8) {
  struct Case {
    const char* name;
    std::string line;
    std::string report;  // Settings.reportFile, UTF-8
  };
  // clang-format off
  const Case cases[] = {
      {"a UTF-8 name keeps its bytes", "FICHIER=été.txt", "été.txt"},
      {"more than twelve UTF-8 characters", "FICHIER=éééééééé.txtx", "éééééééé.txtx"},
      {"a CP437 name as its characters", "FICHIER=\x82t\x82.txt", "été.txt"},
      {"a typed name with an empty extension", "FICHIER=R\x90SUM\x90.", "RÉSUMÉ"},
      {"more than twelve CP437 characters", "FICHIER=\x82\x82\x82\x82\x82\x82\x82\x82.txtx", "éééééééé.txtx"},
      {"with an overlong form: CP437 characters", "FICHIER=\xC3\xA9\xC0\xAF\xC3\xA9.txt", "├⌐└»├⌐.txt"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Loaded l = loadFrom(dosLines({"LONG=2,35", c.line}));
    EXPECT_EQ(l.settings.reportFile, c.report);
    EXPECT_DOUBLE_EQ(l.settings.longitudeEastDeg, 2.35);
  }
}

TEST(LoadSettings, aFileThatIsThereButCannotBeReadIsARuntimeError) {
  // clang-format off
  const struct {
    const char* name;
    std::function<void()> make;
  } cases[] = {
      {"a FIFO, not waited for", [] { ::mkfifo("kavo.dat", 0644); }},
      {"no read permission", [] {
         writeBytes("KAVO.DAT", "SON=2\r\n");
         ::chmod("KAVO.DAT", 0200);
       }},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    c.make();
    if (::geteuid() == 0 && ::access("KAVO.DAT", R_OK) == 0 &&
        std::filesystem::is_regular_file("KAVO.DAT")) {
      continue;  // the superuser reads a file without read permission
    }
    Loaded l;
    try {
      loadSettings(Here, l.settings, l.colours);
      ADD_FAILURE() << "taken for a missing file";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.code, DosError::AccessDenied);
      EXPECT_EQ(e.place, "KAVO.DAT");
    }
  }
}

TEST(LoadSettings, aDirectoryNamedLikeTheFileIsNoFile) {
  test::TempDir dir;
  ASSERT_EQ(::mkdir("kavo.dat", 0755), 0);
  Loaded l;
  EXPECT_FALSE(loadSettings(Here, l.settings, l.colours));
  std::vector<std::string> texts;
  showTodaysAgendaTexts(Here, Date{1996, 7, 14},
                        [&](const std::string& text) { texts.push_back(text); });
  EXPECT_TRUE(texts.empty());
}

TEST(ReadReal, statusIsZeroOrTheFirstBadPosition) {
  struct Case {
    const char* text;
    std::int16_t status;
    double value;
  };
  // clang-format off
  const Case cases[] = {
      {"7.517", 0, 7.517}, {"-2.2", 0, -2.2},  {"+5", 0, 5},     {"5.", 0, 5},
      {"1E3", 0, 1000},    {"-2.5e-1", 0, -0.25}, {"0", 0, 0},   {"", 1, 0},
      {"-", 2, 0},         {".5", 1, 0},       {"-.5", 2, 0},    {"4x", 2, 0},
      {"1.2.3", 4, 0},     {"1e", 3, 0},       {"1e+", 4, 0},    {"1e5x", 4, 0},
      {" 1", 1, 0},        {"1 ", 2, 0},       {"--1", 2, 0},    {"0x10", 2, 0},
      {"1e999", 6, 0},     {"1e-400", 0, 0},   {"-4.9e-330", 0, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("[") + c.text + "]");
    const detail::RealReading r = detail::readReal(c.text);
    EXPECT_EQ(r.value.has_value(), c.status == 0);
    EXPECT_EQ(r.badCharacter, c.status);
    EXPECT_DOUBLE_EQ(r.value.value_or(0), c.value);
  }
}

// A day with its agenda changes: 10 May 1996 at noon.
// The changes' today: 10 May 1996.
struct AgendaDay {
  Date today{1996, 5, 10};
};

TEST(SettingsChanges, createDefaultSettingsFileWritesSixLines) {
  test::TempDir dir;
  createDefaultSettingsFile(Here);
  EXPECT_EQ(readBytes("KAVO.DAT"),
            dosLines({"PAUSE=OUI", "COULEUR=OUI", "SON=1", "FICHIER=KAVO.TXT", "LONG=", "LAT="}));
  Loaded l;
  loadSettings(Here, l.settings, l.colours);
  EXPECT_TRUE(l.settings.pauseEnabled);
  EXPECT_EQ(l.settings.longitudeEastDeg, 0);
  EXPECT_EQ(l.settings.latitudeDeg, 0);
  expectCoordinateStatus(l.settings, 1);
}

TEST(SettingsChanges, eachChangeRewritesItsLinesAndBacksUpTheFormerFile) {
  const std::vector<std::string> usual = {"PAUSE=NON",
                                          "COULEUR=OUI",
                                          "; written by hand",
                                          "SON=1",
                                          "FICHIER=KAVO.TXT",
                                          "LONG=",
                                          "LAT=",
                                          "09/05/96;Hier",
                                          "10/05/96;Aujourd'hui",
                                          "11/05/96;Demain",
                                          "xx/05/96;Jour illisible",
                                          "31/12/95;Ancien",
                                          "9/05/96;pas une date",
                                          "ab",
                                          "",
                                          "pause=oui",
                                          "long=9"};
  struct Case {
    const char* name;
    std::vector<std::string> before;
    std::function<void(AgendaDay&)> change;
    std::vector<std::string> after;
    bool backupKept = true;
  };
  // clang-format off
  const Case cases[] = {
      {"base options from typed answers", usual,
       [](AgendaDay&) { saveBaseOptions(Here, true, false, SoundMode::Fm, " rap ", " txt "); },
       {"PAUSE=OUI", "COULEUR=NON", "; written by hand", "SON=2", "FICHIER=rap.txt", "LONG=", "LAT=",
        "09/05/96;Hier", "10/05/96;Aujourd'hui", "11/05/96;Demain", "xx/05/96;Jour illisible",
        "31/12/95;Ancien", "9/05/96;pas une date", "ab", "", "pause=oui", "long=9"}},
      {"base options: empty names give no report file", usual,
       [](AgendaDay&) { saveBaseOptions(Here, false, true, SoundMode::None, "", ""); },
       {"PAUSE=NON", "COULEUR=OUI", "; written by hand", "SON=0", "FICHIER=.", "LONG=", "LAT=",
        "09/05/96;Hier", "10/05/96;Aujourd'hui", "11/05/96;Demain", "xx/05/96;Jour illisible",
        "31/12/95;Ancien", "9/05/96;pas une date", "ab", "", "pause=oui", "long=9"}},
      {"base options: lower-case keys and missing lines stay so",
       {"pause=oui", "Son=2", "couleur=non"},
       [](AgendaDay&) { saveBaseOptions(Here, false, true, SoundMode::None, "a", "b"); },
       {"pause=oui", "Son=2", "couleur=non"}},
      {"coordinates converted", usual,
       [](AgendaDay&) { saveCoordinates(Here, {7.517, 48.52, true}); },
       {"PAUSE=NON", "COULEUR=OUI", "; written by hand", "SON=1", "FICHIER=KAVO.TXT", "LONG=7.517",
        "LAT=48.520", "09/05/96;Hier", "10/05/96;Aujourd'hui", "11/05/96;Demain",
        "xx/05/96;Jour illisible", "31/12/95;Ancien", "9/05/96;pas une date", "ab", "", "pause=oui",
        "long=9"}},
      {"coordinates not converted", usual,
       [](AgendaDay&) { saveCoordinates(Here, {7.517, 48.52, false}); }, usual},
      {"agenda entry after dropping past lines", usual,
       [](AgendaDay& d) { addAgendaEntry(Here, {1, 6, 96, "Neuf"}, d.today); },
       {"PAUSE=NON", "COULEUR=OUI", "; written by hand", "SON=1", "FICHIER=KAVO.TXT", "LONG=", "LAT=",
        "10/05/96;Aujourd'hui", "11/05/96;Demain", "9/05/96;pas une date", "ab", "", "pause=oui",
        "long=9", "01/06/96;Neuf"}},
      {"agenda entries stand in the order entered", {"01/06/96;Neuf"},
       [](AgendaDay& d) { addAgendaEntry(Here, {10, 5, 96, "Avant"}, d.today); },
       {"01/06/96;Neuf", "10/05/96;Avant"}},
      {"purge drops past lines and the backup", usual,
       [](AgendaDay& d) { purgePastAgendaEntries(Here, d.today); },
       {"PAUSE=NON", "COULEUR=OUI", "; written by hand", "SON=1", "FICHIER=KAVO.TXT", "LONG=", "LAT=",
        "10/05/96;Aujourd'hui", "11/05/96;Demain", "9/05/96;pas une date", "ab", "", "pause=oui",
        "long=9"},
       false},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    AgendaDay day;
    writeBytes("KAVO.BAK", "stale backup\r\n");
    writeBytes("KAVO.DAT", dosLines(c.before));
    c.change(day);
    EXPECT_EQ(readBytes("KAVO.DAT"), dosLines(c.after));
    if (c.backupKept) {
      EXPECT_EQ(readBytes("KAVO.BAK"), dosLines(c.before));
    } else {
      EXPECT_FALSE(test::exists("KAVO.BAK"));
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), c.backupKept ? 2 : 1)
        << "no temporary file left behind";
  }
}

// The option lines are no line of any change: every change copies them as they stand.
TEST(SettingsChanges, theOptionLinesOfTodaysSystemsSurviveEveryChange) {
  const std::vector<std::string> options = {"HEURE=LOCALE", "fetes=mobiles", "SEMAINE=ISO",
                                            "CODAGE=UTF8"};
  const std::function<void()> changes[] = {
      [] { saveBaseOptions(Here, true, false, SoundMode::Fm, "rap", "txt"); },
      [] {
        saveCoordinates(Here, Coordinates{7.517, 48.52, true});
      },
      [] {
        addAgendaEntry(Here, {1, 6, 96, "Neuf"}, Date{1996, 5, 10});
      },
      [] {
        purgePastAgendaEntries(Here, Date{1996, 5, 10});
      },
  };
  for (std::size_t i = 0; i < std::size(changes); ++i) {
    SCOPED_TRACE(i);
    test::TempDir dir;
    std::vector<std::string> before = {"PAUSE=NON", "SON=1", "LONG=2.333", "LAT=48.833"};
    before.insert(before.begin() + 1, options.begin(), options.end());
    writeBytes("KAVO.DAT", dosLines(before));
    changes[i]();
    const std::vector<std::string> after = detail::readTextLines(Here, "KAVO.DAT");
    for (const std::string& option : options) {
      EXPECT_EQ(std::count(after.begin(), after.end(), option), 1) << option;
    }
    Loaded l;
    loadSettings(Here, l.settings, l.colours);
    EXPECT_TRUE(l.settings.localTime && l.settings.movableFeasts && l.settings.isoWeeks &&
                l.settings.utf8Report);
  }
}

TEST(SettingsChanges, rewriteKeepsTheFileNameAndWritesReadLinesAndTheBackupCopiesBytes) {
  test::TempDir dir;
  // Lower-case name, a 300-character line, a lone CR, and bytes after Ctrl-Z: only the two
  // replaced lines change, each keeping its own line end.
  const std::string former = "LONG=1\r\n" + longText(300, 'h') +
                             "\rLAT=2\r\n\x1a"
                             "after the end";
  writeBytes("kavo.dat", former);
  saveCoordinates(Here, {3, 4, true});
  EXPECT_FALSE(test::exists("KAVO.DAT"));
  EXPECT_EQ(readBytes("kavo.dat"), "LONG=3.000\r\n" + longText(300, 'h') +
                                       "\rLAT=4.000\r\n\x1a"
                                       "after the end");
  EXPECT_EQ(readBytes("KAVO.BAK"), former);
}

TEST(SettingsChanges, aChangeOfAMissingFileIsARuntimeError) {
  test::TempDir dir;
  try {
    saveCoordinates(Here, {});
    FAIL() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code, DosError::FileNotFound);
  }
  EXPECT_FALSE(test::exists("KAVO.DAT"));
}

// Runs the change and expects a run-time error that leaves KAVO.DAT as it was.
void expectFailureKeepsSettings(const std::function<void()>& change, const std::string& before) {
  try {
    change();
    ADD_FAILURE() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_NE(e.code, 0);
  }
  EXPECT_EQ(readBytes("KAVO.DAT"), before);
}

TEST(SettingsChanges, aFailedChangeLeavesTheSettingsFileAsItWas) {
  const std::string before = dosLines({"PAUSE=OUI", "LONG=1", "LAT=2", "09/05/96;Hier"});
  struct Case {
    const char* name;
    std::function<void(AgendaDay&)> change;
  };
  // clang-format off
  const Case cases[] = {
      {"base options", [](AgendaDay&) { saveBaseOptions(Here, false, false, SoundMode::None, "a", "b"); }},
      {"coordinates", [](AgendaDay&) { saveCoordinates(Here, {5, 6, true}); }},
      {"agenda entry", [](AgendaDay& d) { addAgendaEntry(Here, {1, 6, 96, "x"}, d.today); }},
      {"purge", [](AgendaDay& d) { purgePastAgendaEntries(Here, d.today); }},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AgendaDay day;
    {
      SCOPED_TRACE("KAVO.BAK is a directory");
      test::TempDir dir;
      writeBytes("KAVO.DAT", before);
      ::mkdir("KAVO.BAK", 0755);
      expectFailureKeepsSettings([&] { c.change(day); }, before);
    }
    {
      SCOPED_TRACE("the new file does not fit (file size limit between old and new size)");
      test::TempDir dir;
      // The entry makes the file grow: the backup of the old size fits, the new content not.
      writeBytes("KAVO.DAT", before);
      rlimit old{};
      ::getrlimit(RLIMIT_FSIZE, &old);
      rlimit small = old;
      small.rlim_cur = before.size() + 4;
      auto* previous = ::signal(SIGXFSZ, SIG_IGN);
      ::setrlimit(RLIMIT_FSIZE, &small);
      expectFailureKeepsSettings(
          [&] {
            addAgendaEntry(Here, {1, 6, 96, longText(64, 'n')}, day.today);
          },
          before);
      ::setrlimit(RLIMIT_FSIZE, &old);
      ::signal(SIGXFSZ, previous);
      EXPECT_FALSE(test::exists("KAVO.BAK")) << "a change that fails makes no backup";
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1)
          << "the temporary files are removed";
    }
  }
}

TEST(SettingsChanges, aSettingsFileThatIsADirectoryIsARuntimeError) {
  test::TempDir dir;
  ::mkdir("KAVO.DAT", 0755);
  AgendaDay day;
  EXPECT_THROW(saveCoordinates(Here, {1, 2, true}), RuntimeError);
  EXPECT_THROW(purgePastAgendaEntries(Here, day.today), RuntimeError);
  EXPECT_TRUE(std::filesystem::is_directory("KAVO.DAT"));
  EXPECT_FALSE(test::exists("KAVO.BAK"));
}

TEST(SettingsChanges, aReadOnlyDirectoryLeavesTheSettingsFileAsItWas) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes into read-only directories";
  test::TempDir dir;
  const std::string before = dosLines({"LONG=1", "LAT=2"});
  writeBytes("KAVO.DAT", before);
  ::chmod(".", 0555);
  expectFailureKeepsSettings([] { saveCoordinates(Here, {5, 6, true}); }, before);
  ::chmod(".", 0755);
}

TEST(PastEntryRule, comparesDatesAsNineteenHundredPlusTheTwoDigits) {
  AgendaDay day;
  struct Case {
    const char* line;
    bool past;
  };
  // clang-format off
  const Case cases[] = {
      {"09/05/96;x", true},  {"10/05/96;x", false}, {"11/05/96", false}, {"31/12/95;x", true},
      {"01/01/97;x", false}, {"xx/05/96;x", true},  {"9/05/96;x", false}, {"ab", false},
      {"01/", true},         {"PAUSE=OUI", false},  {"", false},         {"10/05/26;x", true},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(detail::isPastAgendaLine(c.line, day.today), c.past);
  }
}

TEST(PastEntryRule, countsTheLeapDayOfTheCalendar) {
  // The years of the lines and of today count from 1900 and take the calendar's leap rule, so
  // that 29 February 2000 is a day of its own, before 1 March.
  struct Case {
    const char* line;
    Date today;
    bool past;
  };
  // clang-format off
  const Case cases[] = {
      {"29/02/00;x", {2000, 3, 1}, true},   {"29/02/00;x", {2000, 2, 29}, false},
      {"28/02/00;x", {2000, 2, 29}, true},  {"01/03/00;x", {2000, 2, 29}, false},
      {"31/12/99;x", {2000, 1, 1}, false},  {"31/12/99;x", {2100, 1, 1}, false},
      {"29/02/24;x", {2024, 3, 1}, true},   {"01/03/23;x", {2024, 2, 29}, true},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.line << " on " << c.today.day << "/" << c.today.month << "/" << c.today.year);
    EXPECT_EQ(detail::isPastAgendaLine(c.line, c.today), c.past);
  }
}

TEST(AgendaLine, writesTwoDigitFields) {
  EXPECT_EQ(detail::agendaLine({14, 7, 96, "X"}), "14/07/96;X");
  EXPECT_EQ(detail::agendaLine({1, 2, 3, ""}), "01/02/03;");
}

TEST(AgendaScan, onlyLinesOfExactlyTodaysDateMatch) {
  struct Case {
    const char* line;
    bool today;
    const char* text;
  };
  // clang-format off
  const Case cases[] = {
      {"14/07/96;Feu", true, "Feu"},   {"14/07/96", true, ""},       {"14/07/96;", true, ""},
      {"14/07/96XFeu", true, "Feu"},   {"14/07/95;Ancien", false, ""}, {"14/7/96;X", false, ""},
      {"14/07/9", false, ""},          {"PAUSE=OUI", false, ""},      {"", false, ""},
      {" 14/07/96;X", false, ""},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::optional<std::string> text = detail::todaysAgendaLineText(c.line, "14/07/96");
    EXPECT_EQ(text.has_value(), c.today);
    EXPECT_EQ(text.value_or("unchanged"), c.today ? c.text : "unchanged");
  }
}

TEST(SettingsOfDay, theOptionsAndTheLastAgendaTextOfTodayInOnePass) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::optional<std::string> text;
  };
  const Case cases[] = {
      {"none of today", {"PAUSE=OUI", "13/07/96;Hier"}, std::nullopt},
      {"the last of several", {"14/07/96;Feu", "SON=2", "14/07/96;Bal", "15/07/96;Demain"}, "Bal"},
      {"an empty text", {"14/07/96;Feu", "14/07/96"}, ""},
      {"a UTF-8 text in CP437", {"14/07/96;Réveillon"}, cp437("Réveillon")},
      {"not exactly today", {"14/7/96;X", " 14/07/96;X"}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    writeBytes("KAVO.DAT", dosLines(c.lines));
    const SettingsReading r = readSettingsOfDay(Here, Date{1996, 7, 14});
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.lastAgendaTextOfToday, c.text);
    std::optional<std::string> shown;
    showTodaysAgendaTexts(Here, Date{1996, 7, 14}, [&](const std::string& text) { shown = text; });
    EXPECT_EQ(shown, c.text) << "the alert's last text is the report's";
    const Loaded l = loadFrom(dosLines(c.lines));
    EXPECT_EQ(r.settings.pauseEnabled, l.settings.pauseEnabled);
    EXPECT_EQ(r.settings.soundMode, l.settings.soundMode);
  }
  test::TempDir none;
  const SettingsReading r = readSettingsOfDay(Here, Date{1996, 7, 14});
  EXPECT_FALSE(r.found);
  EXPECT_FALSE(r.lastAgendaTextOfToday);
  EXPECT_EQ(r.settings.reportFile, "kavo.txt");
}

TEST(AgendaScan, aValidUtf8LineIsShownInCp437) {
  struct Case {
    const char* name;
    std::string line;
    std::string text;  // CP437
  };
  // clang-format off
  const Case cases[] = {
      {"UTF-8 accents", "14/07/96;Réveillon de Noël", cp437("Réveillon de Noël")},
      {"a character CP437 lacks", "14/07/96;ma sœur", "ma soeur"},
      {"CP437 accents", "14/07/96;R\x82veillon", "R\x82veillon"},
      {"UTF-8 accents and an overlong form: CP437", "14/07/96;No\xC3\xABl \xC0\xAF", "No\xC3\xABl \xC0\xAF"},
      {"UTF-8 text of 300 characters", "14/07/96;" + test::repeatedText("é", 300),
       cp437(test::repeatedText("é", 246))},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    writeBytes("KAVO.DAT", dosLines({"13/07/96;Hier", c.line}));
    std::vector<std::string> texts;
    showTodaysAgendaTexts(Here, Date{1996, 7, 14},
                          [&](const std::string& text) { texts.push_back(text); });
    EXPECT_EQ(texts, std::vector<std::string>{c.text});
  }
}

TEST(SettingsChanges, linesThatAChangeKeepStayAsTheirBytesStand) {
  test::TempDir dir;
  const std::string utf8Long = "; " + test::repeatedText("é", 300);
  const std::string former = dosLines({"FICHIER=été.txt", "24/12/99;Réveillon de Noël",
                                       "; R\x82veillon", "PAUSE=OUI", utf8Long, "; \xC0\xAF"});
  writeBytes("KAVO.DAT", former);
  saveBaseOptions(Here, false, true, SoundMode::Speaker, "r", "t");
  EXPECT_EQ(readBytes("KAVO.DAT"),
            dosLines({"FICHIER=r.t", "24/12/99;Réveillon de Noël", "; R\x82veillon", "PAUSE=NON",
                      utf8Long, "; \xC0\xAF"}));
  EXPECT_EQ(readBytes("KAVO.BAK"), former);
}

TEST(SettingsChanges, theBackupIsTheFormerFileByteForByte) {
  std::string utf16 = "\xFF\xFE";
  for (const char c : std::string("PAUSE=OUI\r\nLONG=1\r\n")) utf16 += std::string{c, '\0'};
  // clang-format off
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"bytes after Ctrl-Z", "SON=0\r\n\x1a" "after\r\n"},
      {"a line over 255 characters", std::string(1000, 'L') + "\r\n"},
      {"UTF-16", utf16},
      {"CR CR LF line ends", "SON=0\r\r\nLONG=1\r\r\n"},
      {"no end after the last line", "SON=0\r\nLONG=1"},
      {"NUL bytes", std::string("SON=0\0\0\r\n", 9)},
      {"an empty file", ""},
      {"larger than a read block", std::string(200000, 'x') + "\r\n" + std::string(70000, 'y')},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    writeBytes("KAVO.DAT", c.bytes);
    saveCoordinates(Here, {1, 2, true});
    EXPECT_EQ(readBytes("KAVO.BAK"), c.bytes);
  }
}

TEST(SettingsChanges, writeThroughLinksAndKeepModeOwnerAndGroup) {
  test::TempDir dir;
  ::mkdir("store", 0755);
  const std::string former = dosLines({"LONG=1", "LAT=2"});
  writeBytes("store/real.dat", former);
  ::chmod("store/real.dat", 0640);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown("store/real.dat", 65534, 65534), 0);
  }
  ASSERT_EQ(::symlink("store/real.dat", "KAVO.DAT"), 0);
  // Left by a killed change: a PID that no process has (past the kernel's largest).
  writeBytes(".kavo-tmp.99999999.Left01", "killed change");
  writeBytes("store/.kavo-tmp.99999999.Left02", "killed change");
  saveCoordinates(Here, {3, 4, true});
  struct stat link {};
  struct stat real {};
  struct stat backup {};
  ASSERT_EQ(::lstat("KAVO.DAT", &link), 0);
  EXPECT_TRUE(S_ISLNK(link.st_mode));
  EXPECT_EQ(readBytes("store/real.dat"), dosLines({"LONG=3.000", "LAT=4.000"}));
  ASSERT_EQ(::stat("store/real.dat", &real), 0);
  ASSERT_EQ(::stat("KAVO.BAK", &backup), 0);
  EXPECT_EQ(readBytes("KAVO.BAK"), former) << "the backup stays beside the link";
  for (const struct stat* st : {&real, &backup}) {
    EXPECT_EQ(st->st_mode & 07777, 0640u);
    if (root) {
      EXPECT_EQ(st->st_uid, 65534u);
      EXPECT_EQ(st->st_gid, 65534u);
    }
  }
  EXPECT_FALSE(test::exists(".kavo-tmp.99999999.Left01")) << "leftovers removed";
  EXPECT_FALSE(test::exists("store/.kavo-tmp.99999999.Left02"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("store"), {}), 1);
}

TEST(IsSettingsFileName, theSettingsFileAndItsBackupUnderAnyName) {
  test::TempDir dir;
  writeBytes("KAVO.DAT", "SON=0\r\n");
  ASSERT_EQ(::symlink("KAVO.DAT", "LIEN.TXT"), 0);
  ::mkdir("sub", 0755);
  // clang-format off
  const struct {
    const char* name;
    bool settings;
  } cases[] = {
      {"KAVO.DAT", true}, {"kavo.dat", true}, {"./Kavo.Dat", true}, {"sub/../KAVO.DAT", true},
      {"LIEN.TXT", true}, {"KAVO.BAK", true}, {"kavo.bak", true},   {"sub/KAVO.DAT", false},
      {"KAVO.TXT", false}, {"KAVO.DA", false}, {"/dev/null", false},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(isSettingsFileName(Here, c.name), c.settings);
  }
}

TEST(CreateDefaultSettingsFile, leavesAFileThatIsThereAndFailsOnOneItCannotRead) {
  {
    // Made meanwhile by another session: read as it is.
    test::TempDir dir;
    writeBytes("KAVO.DAT", "14/07/96;Bal\r\n");
    createDefaultSettingsFile(Here);
    EXPECT_EQ(readBytes("KAVO.DAT"), "14/07/96;Bal\r\n");
  }
  {
    test::TempDir dir;
    ASSERT_EQ(::mkdir("KAVO.DAT", 0755), 0);
    EXPECT_THROW(createDefaultSettingsFile(Here), RuntimeError);
    EXPECT_TRUE(std::filesystem::is_directory("KAVO.DAT"));
  }
}

TEST(SettingsChanges, oneFileUnderBothNamesIsRefusedWithNothingChanged) {
  const struct {
    const char* name;
    void (*make)();
  } cases[] = {
      {"KAVO.DAT a link to KAVO.BAK",
       [] {
         ASSERT_EQ(::rename("KAVO.DAT", "KAVO.BAK"), 0);
         ASSERT_EQ(::symlink("KAVO.BAK", "KAVO.DAT"), 0);
       }},
      {"KAVO.BAK a link to KAVO.DAT", [] { ASSERT_EQ(::symlink("KAVO.DAT", "KAVO.BAK"), 0); }},
      {"a hard link", [] { ASSERT_EQ(::link("KAVO.DAT", "kavo.bak"), 0); }},
  };
  const std::string former = dosLines({"LONG=1", "01/01/90;vieux"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    writeBytes("KAVO.DAT", former);
    c.make();
    for (const auto& change :
         std::vector<std::function<void()>>{[] {
                                              saveCoordinates(Here, {3, 4, true});
                                            },
                                            [] {
                                              purgePastAgendaEntries(Here, Date{1996, 5, 10});
                                            }}) {
      try {
        change();
        ADD_FAILURE() << "changed";
      } catch (const RuntimeError& e) {
        EXPECT_EQ(e.code, DosError::AccessDenied);
        EXPECT_EQ(e.place, "KAVO.BAK");
      }
      EXPECT_EQ(readBytes("KAVO.DAT"), former);
    }
  }
}

TEST(SettingsChanges, aPurgeThatDropsNothingLeavesBothFilesAsTheyWere) {
  test::TempDir dir;
  const std::string former =
      "LONG=1\n11/05/96;demain\x1a"
      "01/01/90;after the end";
  writeBytes("KAVO.DAT", former);
  writeBytes("KAVO.BAK", "former backup\r\n");
  struct stat before {};
  ASSERT_EQ(::stat("KAVO.DAT", &before), 0);
  purgePastAgendaEntries(Here, Date{1996, 5, 10});
  struct stat after {};
  ASSERT_EQ(::stat("KAVO.DAT", &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "not even rewritten";
  EXPECT_EQ(readBytes("KAVO.DAT"), former);
  EXPECT_EQ(readBytes("KAVO.BAK"), "former backup\r\n");
}

TEST(SettingsChanges, aByteOrderMarkIsKeptAndTheFirstLineCounts) {
  test::TempDir dir;
  const std::string former =
      "\xEF\xBB\xBF"
      "PAUSE=OUI\r\nFICHIER=OUT.TXT\r\n";
  writeBytes("KAVO.DAT", former);
  Loaded l;
  loadSettings(Here, l.settings, l.colours);
  EXPECT_TRUE(l.settings.pauseEnabled);
  saveBaseOptions(Here, false, true, SoundMode::None, "r", "t");
  EXPECT_EQ(readBytes("KAVO.DAT"),
            "\xEF\xBB\xBF"
            "PAUSE=NON\r\nFICHIER=r.t\r\n");
  EXPECT_EQ(readBytes("KAVO.BAK"), former);
  addAgendaEntry(Here, {1, 6, 96, "x"}, Date{1996, 5, 10});
  EXPECT_EQ(readBytes("KAVO.DAT"),
            "\xEF\xBB\xBF"
            "PAUSE=NON\r\nFICHIER=r.t\r\n01/06/96;x\r\n");
}

// A purge on 10/05/96 of a KAVO.DAT of these bytes leaves these bytes, and every line but the
// past ones ("hier", "avant") reads as it did.
void expectPurgeToLeave(const std::string& before, const std::string& after) {
  test::TempDir dir;
  writeBytes("KAVO.DAT", before);
  const std::vector<std::string> lines = detail::readTextLines(Here, "KAVO.DAT");
  purgePastAgendaEntries(Here, Date{1996, 5, 10});
  EXPECT_EQ(readBytes("KAVO.DAT"), after);
  std::vector<std::string> kept;
  for (const std::string& line : lines) {
    if (!line.ends_with("hier") && !line.ends_with("avant")) kept.push_back(line);
  }
  EXPECT_EQ(detail::readTextLines(Here, "KAVO.DAT"), kept)
      << "the lines around the dropped ones stay lines";
}

// The mark is read past only at the start of a file: when the first lines are dropped, the new
// file still begins with the old one's mark, and a later line that begins with the mark's bytes
// is not turned into a mark that would be read past.
TEST(SettingsChanges, droppingTheFirstLinesKeepsTheMarkAndTheTextOfEveryLine) {
  const std::string mark = "\xEF\xBB\xBF";
  const struct {
    const char* name;
    std::string before;
    std::string after;
  } cases[] = {
      {"the file's mark", mark + "09/05/96;hier\r\nSON=2\r\n", mark + "SON=2\r\n"},
      {"a line of the mark's bytes", "09/05/96;hier\r\n" + mark + "X\r\n", mark + mark + "X\r\n"},
      {"both", mark + "09/05/96;hier\r\n" + mark + "X\r\n", mark + mark + "X\r\n"},
      {"every line dropped", mark + "09/05/96;hier\r\n", mark},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expectPurgeToLeave(c.before, c.after);
  }
}

TEST(SettingsChanges, aDroppedLineNeverJoinsTheLinesAroundIt) {
  // A lone CR before and an empty LF line after: "LONG=1\r" "\n" would read as one line end.
  const struct {
    std::string before;
    std::string after;
  } cases[] = {
      {"LONG=1\r09/05/96;hier\n\nSON=2\r\n", "LONG=1\r\n\nSON=2\r\n"},
      {"LONG=1\r09/05/96;hier\r\n\nSON=2\r\n", "LONG=1\r\n\nSON=2\r\n"},
      {"LONG=1\r09/05/96;hier\r08/05/96;avant\n\n", "LONG=1\r\n\n"},
      {"LONG=1\r09/05/96;hier\n\rSON=2\r\n", "LONG=1\r\rSON=2\r\n"},
      {"LONG=1\n09/05/96;hier\n\nSON=2", "LONG=1\n\nSON=2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    expectPurgeToLeave(c.before, c.after);
  }
}

TEST(SettingsChanges, anAppendedLineFollowsALastLineWithoutItsEndAndStandsBeforeCtrlZ) {
  test::TempDir dir;
  writeBytes("KAVO.DAT",
             "LONG=1\r\n09/05/96;hier\r\nSON=2\x1a"
             "tail");
  addAgendaEntry(Here, {1, 6, 96, "x"}, Date{1996, 5, 10});
  EXPECT_EQ(readBytes("KAVO.DAT"),
            "LONG=1\r\nSON=2\r\n01/06/96;x\r\n\x1a"
            "tail");
}

TEST(SettingsChanges, aLastLineEndedBeforeCtrlZGetsNoEmptyLineBeforeTheAppendedOne) {
  const struct {
    std::string before;
    std::string after;
  } cases[] = {
      {"A\r\n\x1a", "A\r\n01/06/96;x\r\n\x1a"}, {"A\n\x1a", "A\n01/06/96;x\r\n\x1a"},
      {"A\r\x1a", "A\r01/06/96;x\r\n\x1a"},     {"A\r\n\r\n\x1a", "A\r\n\r\n01/06/96;x\r\n\x1a"},
      {"\x1a", "01/06/96;x\r\n\x1a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    test::TempDir dir;
    writeBytes("KAVO.DAT", c.before);
    addAgendaEntry(Here, {1, 6, 96, "x"}, Date{1996, 5, 10});
    EXPECT_EQ(readBytes("KAVO.DAT"), c.after);
  }
}

TEST(SettingsChanges, aPurgeWithNothingToDropNeedsNoRightToWrite) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes anywhere";
  test::TempDir dir;
  const std::string before = dosLines({"SON=1", "11/05/96;demain"});
  writeBytes("KAVO.DAT", before);
  ::chmod("KAVO.DAT", 0444);
  ::chmod(".", 0555);
  EXPECT_NO_THROW(purgePastAgendaEntries(Here, Date{1996, 5, 10}));
  ::chmod(".", 0755);
  EXPECT_EQ(readBytes("KAVO.DAT"), before);
}

TEST(SettingsFolder, everyCallWorksInTheFolderItIsGivenAndNowhereElse) {
  // The current directory holds a settings file of its own, which no call may read or touch.
  test::TempDir current;
  const std::string currentBytes = dosLines({"PAUSE=NON", "SON=0", "01/01/90;Ici"});
  writeBytes("KAVO.DAT", currentBytes);
  std::string path = (std::filesystem::temp_directory_path() / "kavo-folder-XXXXXX").string();
  ASSERT_NE(::mkdtemp(path.data()), nullptr);
  const Folder other{path};
  const auto there = [&](const char* name) { return path + "/" + name; };

  Loaded l;
  EXPECT_FALSE(loadSettings(other, l.settings, l.colours)) << "no KAVO.DAT in the folder yet";
  createDefaultSettingsFile(other);
  EXPECT_TRUE(loadSettings(other, l.settings, l.colours));
  EXPECT_TRUE(l.settings.pauseEnabled) << "the folder's file, not the current directory's";
  saveBaseOptions(other, false, true, SoundMode::Fm, "r", "t");
  addAgendaEntry(other, {14, 7, 96, "Bal"}, Date{1996, 5, 10});
  std::vector<std::string> texts;
  showTodaysAgendaTexts(other, Date{1996, 7, 14},
                        [&](const std::string& text) { texts.push_back(text); });
  EXPECT_EQ(texts, std::vector<std::string>{"Bal"});
  EXPECT_TRUE(isSettingsFileName(other, "kavo.bak"));
  EXPECT_FALSE(isSettingsFileName(other, "r.t"));
  purgePastAgendaEntries(other, Date{1996, 5, 10});

  EXPECT_EQ(readBytes(there("KAVO.DAT")),
            dosLines({"PAUSE=NON", "COULEUR=OUI", "SON=2", "FICHIER=r.t",
                      "LONG=", "LAT=", "14/07/96;Bal"}));
  EXPECT_EQ(readBytes("KAVO.DAT"), currentBytes);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1) << "nothing made here";
  std::filesystem::remove_all(path);
}

}  // namespace
}  // namespace kavo
