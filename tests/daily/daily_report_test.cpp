/*
 * Runs whole daily passes on memory devices and checks what they leave behind: the characters and
 * colours on the screen, the report in kavo.txt, the settings file and the exit code or run-time
 * error. A test enters a temporary directory, writes KAVO.DAT there and then builds a DailyRun,
 * whose constructor does the whole pass. That order matters, since settings written after the
 * constructor come too late. Passes that must fail go through runDailyToError instead, which
 * leaves the devices with the caller so that the half-finished screen can be examined. Screen
 * positions count from 1, while offsets into report lines count from 0.
 */
#include "daily/daily_report.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "daily/daily_run_support.h"
#include "daily/report_texts.h"
#include "devices/memory_devices.h"
#include "files/program_end.h"
#include "support/golden.h"
#include "support/temp_dir.h"
#include "text/cp437.h"

namespace kavo {
namespace {

using test::dosLines;
using test::readBytes;
using test::writeBytes;

// A place near Paris, east positive as the settings file holds it.
const std::vector<std::string> PlaceLines = {"LONG=2.350", "LAT=48.850"};

std::vector<std::string> with(std::vector<std::string> lines,
                              const std::vector<std::string>& more) {
  // The list is taken by value, so shared lists such as PlaceLines stay unchanged, and the added
  // lines come last in the settings file.
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

// One daily run without pause on the given date at 08:30:15, in the current directory; it
// ends after the report.
struct DailyRun {
  TestDevices t;
  // Stays at -1 until the pass has ended, so an exit code that was never set cannot pass for 0.
  int exitCode = -1;
  explicit DailyRun(int year = 1996, int month = 7, int day = 14) {
    // The clock must be set before the pass, which takes its date and time from it. The default
    // date is day 196 of a leap year: 182 days to the end of June, plus 14.
    t.clock.set(year, month, day, 8, 30, 15);
    const test::DailyEnd end = test::runDaily(t);
    // Fails when the pass ran out of keys, that is, when it wanted input that no test supplied. It
    // is EXPECT because gtest's ASSERT macros return from the function and cannot be used in a
    // constructor.
    EXPECT_EQ(end.how, test::RunEnd::Finished);
    exitCode = end.exitCode;
  }
  std::string row(int r) const { return rowText(t.console.screen, r); }
  std::string at(int column, int row, std::size_t n) const {
    // Column 1 is offset 0 of the row's text. Near the right edge substr gives fewer than n
    // characters, so a comparison with a longer text fails rather than reading on. The parameter
    // hides the method row, hence this->.
    return this->row(row).substr(static_cast<std::size_t>(column - 1), n);
  }
  std::uint8_t attribute(int column, int row) const {
    return t.console.screen.at(column, row).attribute;
  }
};

// Runs a daily pass that must end with a run-time error, and gives that error.
RuntimeError runDailyToError(TestDevices& t) {
  try {
    // runDaily turns a ProgramEnd into an exit code but lets a RuntimeError through, so the error
    // arrives here with the screen in t as it stood at that moment.
    test::runDaily(t);
  } catch (const RuntimeError& e) {
    return e;
  }
  ADD_FAILURE() << "no error";
  // The failure is already recorded; the default error just lets the caller go on to its own
  // checks.
  return {};
}

// The lines of a DOS text file.
std::vector<std::string> fileLines(const std::string& name) {
  std::vector<std::string> lines;
  const std::string bytes = readBytes(name);
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", i);
    // A last piece without CR LF is dropped, so "a\r\nb" gives one line. A count of 11 therefore
    // means eleven properly ended lines.
    if (end == std::string::npos) break;
    lines.push_back(bytes.substr(i, end - i));
    i = end + 2;
  }
  return lines;
}

TEST(DailyReport, goldenScreens) {
  struct Case {
    const char* golden;
    std::vector<std::string> settings;  // empty: no settings file
  };
  // clang-format off
  const Case cases[] = {
      {"daily_report_colour_agenda", with(PlaceLines, {"PAUSE=NON", "14/07/96;" + cp437("Fête nationale")})},
      {"daily_report_colour", PlaceLines},
      {"daily_report_monochrome", with(PlaceLines, {"COULEUR=NON", "14/07/96;Bal"})},
      {"daily_report_hint", {}},
      {"daily_report_warning", {"LAT=48.850", "LONG="}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    // A new directory for each case keeps the settings and the report of one case out of the next.
    test::TempDir dir;
    // No settings file is a different case from an empty one: the hint to run the setup appears
    // just when the file is absent.
    if (!c.settings.empty()) writeBytes("KAVO.DAT", dosLines(c.settings));
    const DailyRun run;
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(test::matchesGolden(run.t.console.screen, c.golden));
  }
}

TEST(DailyReport, textsAndColoursInPlace) {
  test::TempDir dir;
  writeBytes("KAVO.DAT", dosLines(with(PlaceLines, {"14/07/96;Bal"})));
  const DailyRun run;
  const std::string header = cp437(" Dimanche 14 Juillet 1996 ");
  // The header is centred on column 40: 26 characters with its two blanks, so it starts at 40 - 13
  // = 27.
  EXPECT_EQ(run.at(40 - static_cast<int>(header.size() / 2), 2, header.size()), header);
  EXPECT_EQ(run.at(68, 2, 11), "KAVO V 2.00");
  EXPECT_EQ(run.at(1, 2, 1), "\xC4");
  // The lower bar is read around the clock, which takes columns 35 to 44: 34 + 36 = 70 characters,
  // of which the last, in column 80, is a hyphen.
  EXPECT_EQ(run.at(1, 12, 34) + run.at(45, 12, 36), std::string(69, '\xC4') + "-");
  EXPECT_EQ(run.at(35, 12, 10), " 08:30:15 ");
  EXPECT_EQ(run.at(52, 6, 23), "LUNE             SOLEIL");
  EXPECT_EQ(run.at(48, 7, 31), "Lever/Coucher     Lever/Coucher");
  EXPECT_EQ(run.at(5, 7, 10), "Semaine 28");
  EXPECT_EQ(run.at(5, 8, 23), cp437("196 ème jour de l'année"));
  EXPECT_EQ(run.at(38, 10, 3), "Bal");
  EXPECT_EQ(run.row(13), std::string(80, ' ')) << "no warning";
  EXPECT_EQ(run.row(17), std::string(80, ' ')) << "no hint";

  struct Spot {
    const char* what;
    int column, row;
    // A DOS attribute byte: background in the high digit, foreground in the low one. 0x1E is
    // yellow on blue, 0x14 red on blue, 0x03 cyan on black.
    std::uint8_t attribute;
  };
  // clang-format off
  const Spot spots[] = {
      {"bar line", 1, 2, 0x1E},     {"date header", 40, 2, 0x1E}, {"version", 68, 2, 0x14},
      {"lower bar", 1, 12, 0x1E},   {"clock", 36, 12, 0x1E},      {"agenda text", 38, 10, 0x03},
      {"week", 5, 7, 0x0E},         {"headings", 52, 6, 0x0E},    {"times", 44, 8, 0x0E},
      {"untouched body", 1, 20, 0x0E},
  };
  // clang-format on
  for (const Spot& p : spots) {
    SCOPED_TRACE(p.what);
    EXPECT_EQ(run.attribute(p.column, p.row), p.attribute);
  }
  // The run ends without pause: report kept, cursor shown at row 13 in the exit colours.
  EXPECT_TRUE(run.t.console.screen.cursorShape.visible());
  EXPECT_EQ(run.t.console.screen.cursorColumn, 1);
  EXPECT_EQ(run.t.console.screen.cursorRow, 13);
  EXPECT_EQ(run.t.console.screen.attribute, 0x07);
}

TEST(DailyReport, monochromeIsLightGreyOnBlackEverywhere) {
  test::TempDir dir;
  // The agenda line and the empty longitude bring the agenda text and the warning onto the screen,
  // so their colours are checked too.
  writeBytes("KAVO.DAT", dosLines(with(PlaceLines, {"COULEUR=NON", "14/07/96;Bal", "LONG="})));
  const DailyRun run;
  for (int row = 1; row <= ScreenRows; ++row) {
    for (int column = 1; column <= ScreenColumns; ++column) {
      // Blank cells are not held to the attribute; a cell counts once it shows a character.
      if (run.t.console.screen.at(column, row).ch == ' ') continue;
      ASSERT_EQ(run.attribute(column, row), 0x07) << column << "," << row;
    }
  }
}

TEST(DailyReport, hintAndWarningFollowTheSettingsFile) {
  struct Case {
    const char* name;
    std::string bytes;
    // Kept apart from bytes because a missing file and an empty file both have no bytes, yet
    // differ in the hint.
    bool fileThere;
    bool hint;
    bool warning;
  };
  // clang-format off
  const Case cases[] = {
      {"no settings file", "", false, true, false},
      {"a file without option lines", dosLines({"; rien"}), true, false, false},
      {"an empty file", "", true, false, false},
      {"status 0", dosLines({"LONG=1"}), true, false, false},
      {"status 1: an empty value", dosLines({"LONG="}), true, false, true},
      {"status 2", dosLines({"LAT=4x"}), true, false, true},
      {"a bad longitude before a good latitude", dosLines({"LONG=2;35", "LAT=48.85"}), true, false, true},
      {"a bad latitude before a good longitude", dosLines({"LAT=48;85", "LONG=2.35"}), true, false, true},
      {"decimal commas", dosLines({"LONG=2,35", "LAT=48,85"}), true, false, false},
  };
  // clang-format on
  const std::string hint =
      cp437("Lancez \"KAVO /SETUP\" pour configurer les différents paramètres de KAVO V 2.00");
  const std::string warning = "Pas de decalage horaire actif, erreur dans le fichier KAVO.INI";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    if (c.fileThere) writeBytes("KAVO.DAT", c.bytes);
    const DailyRun run;
    // Comparing the match with the expected flag checks both ways: the text must be there when the
    // flag is true and must not be there when it is false.
    EXPECT_EQ(run.at(2, 17, hint.size()) == hint, c.hint);
    EXPECT_EQ(run.at(3, 13, warning.size()) == warning, c.warning);
    if (c.warning) {
      EXPECT_EQ(run.attribute(3, 13), 0x0E);
    }
    // The prompt comes below the report, never over the warning.
    EXPECT_EQ(run.t.console.screen.cursorRow, c.warning ? 14 : 13);
    // The rows kept stop just above the prompt: 13 with the cursor at row 14, 12 with it at row
    // 13.
    EXPECT_EQ(run.t.console.keptRowsAtEnd(), c.warning ? 13 : 12)
        << "what an end from outside keeps";
  }
}

TEST(DailyReport, ordinalOfTheDayOfTheYear) {
  struct Case {
    int year, month, day;
    std::string text;
  };
  // The cases take the special ending for day 1, the ordinary one just after a month's end (31 + 1
  // = 32) and the last day of a leap year.
  const Case cases[] = {
      {1997, 1, 1, cp437("1 ier jour de l'année")},
      {1997, 2, 1, cp437("32 ème jour de l'année")},
      {1996, 12, 31, cp437("366 ème jour de l'année")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    test::TempDir dir;
    const DailyRun run(c.year, c.month, c.day);
    EXPECT_EQ(run.at(5, 8, c.text.size()), c.text);
    const std::vector<std::string> lines = fileLines("kavo.txt");
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_TRUE(lines[7].ends_with("  " + c.text)) << lines[7];
  }
  // Both endings have the same length because an accented letter is one byte in code page 437; in
  // UTF-8 they would differ.
  EXPECT_EQ(texts::ordinalText(1).size(), 20u);
  EXPECT_EQ(texts::ordinalText(2).size(), 20u);
}

TEST(ReportFile, goldenFileByteForByte) {
  struct Case {
    const char* golden;
    std::vector<std::string> settings;
  };
  const Case cases[] = {
      {"report_file_agenda.txt", with(PlaceLines, {"14/07/96;" + cp437("Fête nationale")})},
      {"report_file_plain.txt", PlaceLines},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    test::TempDir dir;
    writeBytes("KAVO.DAT", dosLines(c.settings));
    const DailyRun run;
    // Raw bytes are compared, so line ends and trailing blanks count as well, which fileLines
    // would partly hide.
    EXPECT_TRUE(test::matchesGoldenFile(readBytes("kavo.txt"), c.golden));
  }
}

TEST(ReportFile, linesAndColumns) {
  test::TempDir dir;
  writeBytes("KAVO.DAT", dosLines(PlaceLines));
  const DailyRun run;
  const std::vector<std::string> lines = fileLines("kavo.txt");
  ASSERT_EQ(lines.size(), 11u);
  // The file's bar is 79 characters long, one less than the screen's width.
  const std::string bar(79, '\xC4');
  EXPECT_EQ(lines[0], bar);
  EXPECT_EQ(lines[1], std::string(29, ' ') + "Dimanche 14 Juillet 1996");
  EXPECT_EQ(lines[2], bar);
  EXPECT_EQ(lines[4], "");
  EXPECT_EQ(lines[5].find("Lune:"), 6u);
  EXPECT_EQ(lines[5].find("Soleil:"), 24u);
  EXPECT_EQ(lines[6].find("LEVER/COUCHER"), 2u);
  // find and rfind together show two separate headings, one for the Moon at offset 2 and one for
  // the Sun at offset 21.
  EXPECT_EQ(lines[6].rfind("LEVER/COUCHER"), 21u);
  EXPECT_EQ(lines[6].substr(53), "Semaine 28");
  EXPECT_EQ(lines[7].substr(35, 3), "GMT");
  EXPECT_EQ(lines[7].substr(53, 3), "196");
  EXPECT_EQ(lines[8], "");
  EXPECT_EQ(lines[9], "       ") << "no agenda line: six blanks and the default blank";
  EXPECT_EQ(lines[10], bar);
  // The screen's times and the file's are the same four events (five-character times).
  constexpr std::size_t FileColumns[4] = {2, 10, 20, 28};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    // Each screen field is nine columns wide with the time at offset 3. For i = 1 the field starts
    // at column 53, so columns 56 to 60 are compared with offsets 10 to 14 of the file's line.
    EXPECT_EQ(run.at(44 + 9 * i, 8, 9).substr(3, 5), lines[7].substr(FileColumns[i], 5));
  }
}

TEST(ReportFile, noNameTouchesNoFile) {
  for (const char* line : {"FICHIER=.", "FICHIER="}) {
    SCOPED_TRACE(line);
    test::TempDir dir;
    writeBytes("KAVO.DAT", dosLines({line}));
    // A file with the default report name is already there, so falling back to that name would
    // show as changed contents.
    writeBytes("kavo.txt", "earlier run\r\n");
    const DailyRun run;
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(readBytes("kavo.txt"), "earlier run\r\n");
    // KAVO.DAT and kavo.txt are the two entries; a third would be a file the pass created. The
    // iterator skips "." and "..".
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 2);
  }
}

TEST(ReportFile, aNamedFileIsFoundWithoutRegardToCase) {
  test::TempDir dir;
  writeBytes("KAVO.DAT", dosLines({"FICHIER=Rapport.Txt"}));
  writeBytes("RAPPORT.TXT", "old\r\n");
  const DailyRun run;
  // Eleven lines, not twelve: the old line was replaced, not added to.
  EXPECT_EQ(fileLines("RAPPORT.TXT").size(), 11u);
  EXPECT_FALSE(test::exists("Rapport.Txt"));
}

TEST(ReportFile, aFailureEndsTheRunAfterTheScreenAndBeforeTheWarning) {
  struct Case {
    const char* name;
    const char* reportLine;
    int code;
  };
  const Case cases[] = {
      {"missing directory", "FICHIER=nul/kavo.txt", DosError::PathNotFound},
      {"a directory of that name", "FICHIER=sub", DosError::AccessDenied},
      {"full disk", "FICHIER=/dev/full", DosError::DiskWriteError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    ::mkdir("sub", 0755);
    // The empty longitude would bring up the warning at row 13, so its absence below shows that
    // the report is written first. /dev/full is the Linux device on which writes fail for lack of
    // space.
    writeBytes("KAVO.DAT", dosLines({c.reportLine, "LONG="}));
    TestDevices t;
    t.clock.set(1996, 7, 14, 8, 30, 15);
    EXPECT_EQ(runDailyToError(t).code, c.code);
    EXPECT_NE(rowText(t.console.screen, 4), std::string(80, ' ')) << "saint drawn";
    EXPECT_EQ(rowText(t.console.screen, 13), std::string(80, ' ')) << "no warning yet";
    EXPECT_FALSE(t.console.screen.cursorShape.visible()) << "nothing cleaned up";
  }
}

// Regression: FICHIER=KAVO.DAT wrote the report over the options and the agenda, exit code 0.
TEST(ReportFile, neverReplacesTheSettingsFileOrItsBackup) {
  struct Case {
    const char* reportName;
    bool backupThere;
  };
  // clang-format off
  const Case cases[] = {
      {"KAVO.DAT", true}, {"kavo.dat", true},   {"Kavo.Dat", false},   {"KAVO.BAK", true},
      {"kavo.bak", false}, {"LIEN.TXT", true},  {"DUR.TXT", true},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reportName);
    test::TempDir dir;
    const std::string settings =
        dosLines(with(PlaceLines, {std::string("FICHIER=") + c.reportName, "14/07/96;Bal"}));
    writeBytes("KAVO.DAT", settings);
    if (c.backupThere) writeBytes("KAVO.BAK", "PAUSE=NON\r\n");
    // A symbolic and a hard link lead to the settings file under names unlike its own, so
    // comparing names alone would not protect it. They exist in each case; the report name decides
    // whether they matter.
    ASSERT_EQ(::symlink("KAVO.DAT", "LIEN.TXT"), 0);
    ASSERT_EQ(::link("KAVO.DAT", "DUR.TXT"), 0);
    TestDevices t;
    t.clock.set(1996, 7, 14, 8, 30, 15);
    const RuntimeError e = runDailyToError(t);
    EXPECT_EQ(e.code, DosError::AccessDenied);
    // The error carries the name as the settings line spells it, not the name of the file it leads
    // to.
    EXPECT_EQ(e.place, c.reportName);
    EXPECT_NE(rowText(t.console.screen, 4), std::string(80, ' ')) << "the screen is drawn";
    EXPECT_EQ(readBytes("KAVO.DAT"), settings);
    if (c.backupThere) {
      EXPECT_EQ(readBytes("KAVO.BAK"), "PAUSE=NON\r\n");
    } else {
      // Without a backup beforehand, the refused pass must not leave a new file under the backup's
      // name either.
      EXPECT_FALSE(test::exists("KAVO.BAK"));
    }
  }
}

TEST(DailyReport, unreadableSettingsShowAReportAndLoseNothing) {
  std::string binary;
  // Ctrl-Z marks the end of a text in DOS, so it is replaced by 0x1B to keep the rest of the bytes
  // in play.
  for (int i = 0; i < 256; ++i) binary += static_cast<char>(i == 0x1A ? 0x1B : i);
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"every byte but Ctrl-Z", binary + binary},
      {"NUL bytes", std::string(500, '\0') + "\r\nSON=0\r\n" + std::string(10, '\0')},
      {"100,000-character lines", std::string(100000, 'L') + "\r\n" + std::string(100000, '1')},
      {"control characters", "\x01\x02\x03\x07\x08\t\x0b\x0c\x1b[2J\r\r\n14/07/96;\x07\x1b[31m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    writeBytes("KAVO.DAT", c.bytes);
    const DailyRun run;
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.at(68, 2, 11), "KAVO V 2.00");
    EXPECT_EQ(run.at(5, 7, 8), "Semaine ");
    // The pass must leave the settings file byte for byte as it was, even when it can make little
    // sense of it.
    EXPECT_EQ(readBytes("KAVO.DAT"), c.bytes);
    EXPECT_EQ(fileLines("kavo.txt").size(), 11u);
  }
}

}  // namespace
}  // namespace kavo
