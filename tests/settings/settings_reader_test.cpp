/*
 * Checks how the lines of KAVO.DAT become settings, a colour set, today's agenda texts and a
 * notice about an unknown option value. Most tests are tables: a row's lines are written to a
 * KAVO.DAT in a temporary current directory, read back through readSettingsOfDay and compared with
 * the row's expectations. loadFrom does this where only settings and colours matter; the tests of
 * the notice, the found flag and the agenda call the reader themselves. In the option tables, a
 * field left out of a row takes the value that an absent line gives, so a short row claims that
 * its lines change nothing. The number parser, detail::readReal, is also tested on its own.
 */
#include "settings/settings_reader.h"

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
// The options are read alike on every day: the day of these readings plays no part.
const Date AnyDay{1996, 7, 14};

using test::dosLines;
using test::readBytes;
using test::writeBytes;

// The part of a reading that the option tests compare; the found flag, the notice and the agenda
// texts are dropped, so tests of those cannot go through loadFrom.
struct Loaded {
  Settings settings;
  ScreenColours colours = ColourSet;
};

Loaded loadFrom(const std::string& bytes) {
  // Has to come before the write: the file is given by its bare name and so lands in the directory
  // that is current at that moment. Each call gets its own directory, so no row sees another row's
  // file.
  test::TempDir dir;
  writeBytes("KAVO.DAT", bytes);
  const SettingsReading r = readSettingsOfDay(Here, AnyDay);
  return {r.settings, r.colours};
}

std::string longText(std::size_t n, char c = 'x') { return std::string(n, c); }

// The older options are matched strictly. SON= counts only with a single digit that ends the line,
// so "SON=02" and "SON=0 " leave the speaker on, while PAUSE=OUI may be followed by more text.
// COULEUR=NON cannot be undone by a later line, but a later SON= replaces an earlier one.
TEST(LoadSettings, readsEachLineByItsKeyAndLength) {
  struct Case {
    const char* name;
    std::string bytes;
    // These initial values are the program's defaults as the tests expect them. A change of a
    // default in the reader has to be made here too, or the rows that leave the field out fail.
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
    // The EXPECT_ checks below carry on after a failure, so this name is what ties a failure
    // message to its row.
    SCOPED_TRACE(c.name);
    // A line is read up to 255 characters. FICHIER= takes 8 of them, so a name of 260 characters
    // comes back as 255 - 8 = 247; and in the row with 255 x's before "SON=2", the rest is dropped
    // instead of being taken for a new line, which leaves the sound at Speaker.
    const Loaded l = loadFrom(c.bytes);
    EXPECT_EQ(l.settings.pauseEnabled, c.pause);
    EXPECT_EQ(l.settings.colourEnabled, c.colour);
    // The colours are returned beside the settings and have to agree with colourEnabled:
    // COULEUR=NON must also bring the monochrome set.
    EXPECT_EQ(l.colours.textForeground, (c.colour ? ColourSet : MonochromeSet).textForeground);
    EXPECT_EQ(l.colours.barBackground, (c.colour ? ColourSet : MonochromeSet).barBackground);
    EXPECT_EQ(l.settings.soundMode, c.sound);
    EXPECT_EQ(l.settings.reportFile, c.report);
    // No row here has a LONG= or LAT= line, so no other key may be mistaken for a coordinate.
    EXPECT_EQ(l.settings.coordinateLines, CoordinateLines::Absent);
  }
}

// The status of the coordinates as the table writes it: 999 no coordinate line, 0 read whole,
// else the position of the first bad character.
void expectCoordinateStatus(const Settings& s, int status) {
  // 999 exists only in the tables; the settings express the same thing by the enumerator, and
  // badCoordinateCharacter is not looked at in this case.
  if (status == 999) {
    EXPECT_EQ(s.coordinateLines, CoordinateLines::Absent);
  } else if (status == 0) {
    EXPECT_EQ(s.coordinateLines, CoordinateLines::ReadWhole);
  } else {
    EXPECT_EQ(s.coordinateLines, CoordinateLines::NotANumber);
    // Positions count from 1: "4x" is bad at 2, and an empty value at 1, the place where its first
    // digit was due.
    EXPECT_EQ(s.badCoordinateCharacter, status);
  }
}

// The four options of today's systems: each turned on by its key and value in any case, blanks
// around the key, the "=" and the value, with more after the value's first word; any other
// value, or no line, leaves it off.
TEST(LoadSettings, theOptionsOfTodaysSystems) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    bool localTime = false, movableFeasts = false, isoWeeks = false, utf8Report = false;
  };
  // Only the first word of the value is compared, and it must match whole: "ISO 8601" turns the
  // weeks on, "ISO8601" does not. Unlike RAPPEL=, these options stay on once set, so FETES=MOBILES
  // followed by FETES=FIXES is still on.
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
      {"blanks around the key, the = and the value",
       {" HEURE=LOCALE", "FETES = MOBILES", "\tSEMAINE=\tISO\t", "  codage  =  utf8  "},
       true,
       true,
       true,
       true},
      {"a word run on is another value", {"HEURE=LOCALES", "SEMAINE=ISO8601"}},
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

// A value of the six option lines that the program does not know is named, the first one only;
// known values, other keys and the older options, however misspelt, give no notice.
TEST(LoadSettings, anUnknownOptionValueIsNamed) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    // No value means that no notice is given, which is different from an empty text.
    std::optional<std::string> notice;
  };
  // The notice writes the key in capitals but keeps the value as typed, without the blanks around
  // it: "  heure =  local  " is reported as HEURE=local. A value of 40 characters is cut to 20.
  // HEURE=UT or CODAGE=CP437 turn nothing on, yet they are known values and stay unreported.
  const Case cases[] = {
      {"a typo", {"HEURE=LOCAL"}, "KAVO.DAT : HEURE=LOCAL inconnu, HEURE=LOCALE attendu"},
      {"blanks and lower case",
       {"  heure =  local  "},
       "KAVO.DAT : HEURE=local inconnu, HEURE=LOCALE attendu"},
      {"an empty value", {"SEMAINE="}, "KAVO.DAT : SEMAINE= inconnu, SEMAINE=ISO attendu"},
      {"the first of two",
       {"PAUSE=OUI", "FETES=NON", "CODAGE=UTF-8"},
       "KAVO.DAT : FETES=NON inconnu, FETES=MOBILES attendu"},
      {"a reminder past its range",
       {"RAPPEL=32"},
       cp437("KAVO.DAT : RAPPEL=32 inconnu, RAPPEL=0 à 31 attendu")},
      {"the almanac", {"ALMANACH=SI"}, "KAVO.DAT : ALMANACH=SI inconnu, ALMANACH=OUI attendu"},
      {"a long value is cut",
       {"CODAGE=" + std::string(40, 'x')},
       "KAVO.DAT : CODAGE=" + std::string(20, 'x') + " inconnu, CODAGE=UTF8 attendu"},
      {"known values",
       {"HEURE=UT", "FETES=fixes", "SEMAINE=KAVO", "CODAGE=CP437", "RAPPEL=0", "ALMANACH=NON",
        "HEURE=LOCALE merci"},
       std::nullopt},
      {"other keys and the older options",
       {"HEUR=LOCALE", "HEURES=LOCALE", "PAUSE=OUII", "SON=7", "COULEUR=NOIR", "LONG=x",
        "; HEURE=LOCAL", "14/07/96;HEURE=LOCAL"},
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    writeBytes("KAVO.DAT", dosLines(c.lines));
    // The day matters to the last row: on 14 July 1996 its "14/07/96;HEURE=LOCAL" is an agenda
    // entry of today, and the option text inside it must still not be taken for an option line.
    EXPECT_EQ(readSettingsOfDay(Here, Date{1996, 7, 14}).optionNotice, c.notice);
  }
}

TEST(LoadSettings, theOptionsOfTheDailyPage) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    // 0 stands for no reminder, whether the line is absent, says 0 or has a bad value.
    int reminderDays = 0;
    bool almanac = false;
  };
  // The last RAPPEL= line decides even when it is bad: 3 then 5 gives 5, but 3 then X gives 0, not
  // 3. The accepted range is 1 to 31, with a leading zero allowed, so "01" is 1 and "32" falls
  // back to 0.
  const Case cases[] = {
      {"none", {"PAUSE=OUI"}},
      {"both", {"RAPPEL=7", "ALMANACH=OUI"}, 7, true},
      {"any case, two digits", {"rappel=31", "Almanach=oui"}, 31, true},
      {"the range's ends", {"RAPPEL=01"}, 1},
      {"out of range", {"RAPPEL=0"}},
      {"past 31", {"RAPPEL=32"}},
      {"not a number", {"RAPPEL=7j", "RAPPEL=", "RAPPEL=-3", "ALMANACH=NON"}},
      {"the last line counts", {"RAPPEL=3", "RAPPEL=5"}, 5},
      {"a later bad value is none", {"RAPPEL=3", "RAPPEL=X"}},
      {"blanks around", {" RAPPEL = 12 ", "ALMANACH =\tOUI"}, 12, true},
      {"none said outright", {"RAPPEL=5", "RAPPEL=0", "ALMANACH=NON"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Loaded l = loadFrom(dosLines(c.lines));
    EXPECT_EQ(l.settings.reminderDays, c.reminderDays);
    EXPECT_EQ(l.settings.almanac, c.almanac);
  }
}

TEST(LoadSettings, coordinatesAndTheirStatus) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    // Positive to the west, the opposite of the file: LONG=7.517 is 7.517 degrees east and stands
    // here as -7.517.
    double longitudeWest;
    double latitude;
    std::int16_t status;
  };
  // Blanks before the value are dropped first, then 12 characters are kept: "1.23456789012345" is
  // read as 1.2345678901, and in "   7.5       x" the x falls outside. A bad value sets its own
  // coordinate to 0 and leaves the other one alone. If both are bad, the longitude's position is
  // reported, whichever line came first: "LAT=" with "LONG=12z" gives 3, not 1.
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
    // Settings keep the longitude positive to the east, so the sign is turned to compare it with
    // the table's column.
    EXPECT_DOUBLE_EQ(-l.settings.place.longitudeEastDeg, c.longitudeWest);
    EXPECT_DOUBLE_EQ(l.settings.place.latitudeNorthDeg, c.latitude);
    expectCoordinateStatus(l.settings, c.status);
  }
}

TEST(LoadSettings, findsTheFileWithoutRegardToCaseAndNeedsNone) {
  test::TempDir dir;
  // A missing file is no error: the reader returns the defaults instead of throwing.
  const SettingsReading none = readSettingsOfDay(Here, AnyDay);
  EXPECT_EQ(none.settings.coordinateLines, CoordinateLines::Absent);
  EXPECT_EQ(none.settings.reportFile, "kavo.txt");
  // The name is in lower case here and in capitals in loadFrom; both must be found, even where the
  // file system tells them apart.
  writeBytes("kavo.dat", dosLines({"SON=2"}));
  const SettingsReading l = readSettingsOfDay(Here, AnyDay);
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
    // The coordinate line beside the name must come through unchanged, whichever encoding the name
    // is in.
    const Loaded l = loadFrom(dosLines({"LONG=2,35", c.line}));
    EXPECT_EQ(l.settings.reportFile, c.report);
    EXPECT_DOUBLE_EQ(l.settings.place.longitudeEastDeg, 2.35);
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
    // Limited to a regular file, so that the FIFO row is still checked when the tests run as root.
    if (::geteuid() == 0 && ::access("KAVO.DAT", R_OK) == 0 &&
        std::filesystem::is_regular_file("KAVO.DAT")) {
      continue;  // the superuser reads a file without read permission
    }
    try {
      readSettingsOfDay(Here, AnyDay);
      // Reached only if the reader returned normally, as it does for a missing file; the user
      // would then get the defaults without learning that the settings were not read.
      ADD_FAILURE() << "taken for a missing file";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.code, DosError::AccessDenied);
      // The error gives the name in capitals, although the FIFO row creates kavo.dat.
      EXPECT_EQ(e.place, "KAVO.DAT");
    }
  }
}

TEST(LoadSettings, aDirectoryNamedLikeTheFileIsNoFile) {
  test::TempDir dir;
  ASSERT_EQ(::mkdir("kavo.dat", 0755), 0);
  // A directory counts as a missing file, not as an unreadable one: no exception, and found is
  // false.
  EXPECT_FALSE(readSettingsOfDay(Here, AnyDay).found);
  EXPECT_TRUE(readSettingsOfDay(Here, Date{1996, 7, 14}).todaysAgendaTexts.empty());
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
    // A value is present exactly when the status is 0; the table's 0 for bad texts comes from
    // value_or below.
    EXPECT_EQ(r.value.has_value(), c.status == 0);
    EXPECT_EQ(r.badCharacter, c.status);
    EXPECT_DOUBLE_EQ(r.value.value_or(0), c.value);
  }
}

TEST(SettingsOfDay, theOptionsAndEveryAgendaTextOfTodayInOnePass) {
  using Texts = std::vector<std::string>;
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    Texts texts;
  };
  // The date must be written exactly as dd/mm/yy or dd/mm, the latter holding for every year;
  // "14/7/96" or a leading blank does not match. A date with nothing after it still counts and
  // gives an empty text.
  const Case cases[] = {
      {"none of today", {"PAUSE=OUI", "13/07/96;Hier"}, {}},
      {"several in file order",
       {"14/07/96;Feu", "SON=2", "14/07;Tous", "14/07/96;Bal", "15/07/96;Demain"},
       {"Feu", "Tous", "Bal"}},
      {"an empty text", {"14/07/96;Feu", "14/07/96"}, {"Feu", ""}},
      {"a UTF-8 text in CP437", {"14/07/96;Réveillon"}, {cp437("Réveillon")}},
      {"not exactly today", {"14/7/96;X", " 14/07/96;X", "14/07/1995;X"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    writeBytes("KAVO.DAT", dosLines(c.lines));
    const SettingsReading r = readSettingsOfDay(Here, Date{1996, 7, 14});
    // Found speaks of the file, not of the agenda: it is true even in rows with no entry for
    // today.
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.todaysAgendaTexts, c.texts);
    // Agenda lines among the options must not disturb them; r is already complete when loadFrom
    // moves on to a directory of its own.
    const Loaded l = loadFrom(dosLines(c.lines));
    EXPECT_EQ(r.settings.pauseEnabled, l.settings.pauseEnabled);
    EXPECT_EQ(r.settings.soundMode, l.settings.soundMode);
  }
  // A fresh directory without a KAVO.DAT, for the reading of a missing file.
  test::TempDir none;
  const SettingsReading r = readSettingsOfDay(Here, Date{1996, 7, 14});
  EXPECT_FALSE(r.found);
  EXPECT_TRUE(r.todaysAgendaTexts.empty());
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
    // The entry of the day before comes first and must not appear in the result, which is compared
    // as a whole list.
    writeBytes("KAVO.DAT", dosLines({"13/07/96;Hier", c.line}));
    EXPECT_EQ(readSettingsOfDay(Here, Date{1996, 7, 14}).todaysAgendaTexts,
              std::vector<std::string>{c.text});
  }
}

}  // namespace
}  // namespace kavo
