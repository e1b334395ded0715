/*
 * Runs the changes of the settings file on real files and compares the resulting bytes. The usual
 * path is to write KAVO.DAT in a temporary directory, call a change, then look at KAVO.DAT, at its
 * backup KAVO.BAK and at the directory for leftovers. Together the tests hold the rules a change
 * must keep: lines it does not concern keep their bytes, the backup is the former file, a failure
 * leaves the settings as they were, and a file swapped meanwhile is changed afresh. File names are
 * relative to the current directory, so a TempDir has to exist before the first write.
 */
#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>

#include "files/dos_files.h"
#include "files/file_names.h"
#include "files/file_replacement.h"
#include "files/internal.h"
#include "files/program_end.h"
#include "settings/internal.h"
#include "settings/option_lines.h"
#include "settings/settings_change.h"
#include "settings/settings_reader.h"
#include "support/temp_dir.h"
#include "text/cp437.h"
#include "text/text_helpers.h"

namespace kavo {
namespace {

// The tests run in a fresh current directory (test::TempDir); the folder argument names it.
const Folder Here = currentFolder();
// The options are read alike on every day: the day of these readings plays no part.
const Date AnyDay{1996, 7, 14};

using test::dosLines;
using test::readBytes;
using test::writeBytes;

std::string longText(std::size_t n, char c = 'x') { return std::string(n, c); }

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
  const SettingsReading l = readSettingsOfDay(Here, AnyDay);
  EXPECT_TRUE(l.settings.pauseEnabled);
  // LONG= and LAT= are there but empty: the place stays 0/0, and the reader reports a text that is
  // not a number, bad from its character 1 on.
  EXPECT_EQ(l.settings.place.longitudeEastDeg, 0);
  EXPECT_EQ(l.settings.place.latitudeNorthDeg, 0);
  EXPECT_EQ(l.settings.coordinateLines, CoordinateLines::NotANumber);
  EXPECT_EQ(l.settings.badCoordinateCharacter, 1);
}

TEST(SettingsChanges, eachChangeRewritesItsLinesAndBacksUpTheFormerFile) {
  // Holds a line of each sort a change may meet, on 10/05/96. Only 09/05/96 and 31/12/95 are past.
  // "xx/05/96" and "9/05/96" do not read as dates, so a purge must leave them. "pause=oui" and
  // "long=9" repeat earlier keys in lower case, which shows that each line of a changed key is
  // rewritten, not just the first.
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
    // A replaced line stays at its place with its key in capitals, and a key without a line gets
    // one at the end. The name and extension typed for the report lose their outer blanks and are
    // joined by a point: " rap " and " txt " give rap.txt, two empty answers give a single point.
    std::vector<std::string> after;
    // False for a purge that drops lines: it also removes the backup, where the dropped entries
    // could still be read.
    bool backupKept = true;
  };
  // clang-format off
  const Case cases[] = {
      {"base options from typed answers", usual,
       [](AgendaDay&) { saveBaseOptions(Here, true, false, SoundMode::Fm, " rap ", " txt "); },
       {"PAUSE=OUI", "COULEUR=NON", "; written by hand", "SON=2", "FICHIER=rap.txt", "LONG=", "LAT=",
        "09/05/96;Hier", "10/05/96;Aujourd'hui", "11/05/96;Demain", "xx/05/96;Jour illisible",
        "31/12/95;Ancien", "9/05/96;pas une date", "ab", "", "PAUSE=OUI", "long=9"}},
      {"base options: empty names give no report file", usual,
       [](AgendaDay&) { saveBaseOptions(Here, false, true, SoundMode::None, "", ""); },
       {"PAUSE=NON", "COULEUR=OUI", "; written by hand", "SON=0", "FICHIER=.", "LONG=", "LAT=",
        "09/05/96;Hier", "10/05/96;Aujourd'hui", "11/05/96;Demain", "xx/05/96;Jour illisible",
        "31/12/95;Ancien", "9/05/96;pas une date", "ab", "", "PAUSE=NON", "long=9"}},
      {"base options: lower-case keys rewritten, the missing line added",
       {"pause=oui", "Son=2", "couleur=non"},
       [](AgendaDay&) { saveBaseOptions(Here, false, true, SoundMode::None, "a", "b"); },
       {"PAUSE=NON", "SON=0", "COULEUR=OUI", "FICHIER=a.b"}},
      {"coordinates converted", usual,
       [](AgendaDay&) { saveCoordinates(Here, Place{7.517, 48.52}); },
       {"PAUSE=NON", "COULEUR=OUI", "; written by hand", "SON=1", "FICHIER=KAVO.TXT", "LONG=7.517",
        "LAT=48.520", "09/05/96;Hier", "10/05/96;Aujourd'hui", "11/05/96;Demain",
        "xx/05/96;Jour illisible", "31/12/95;Ancien", "9/05/96;pas une date", "ab", "", "pause=oui",
        "LONG=7.517"}},
      {"coordinates not converted", usual,
       [](AgendaDay&) { saveCoordinates(Here, std::nullopt); }, usual},
      {"agenda entry after dropping past lines", usual,
       [](AgendaDay& d) { addAgendaEntry(Here, {1, 6, 96, "Neuf"}, d.today); },
       {"PAUSE=NON", "COULEUR=OUI", "; written by hand", "SON=1", "FICHIER=KAVO.TXT", "LONG=", "LAT=",
        "10/05/96;Aujourd'hui", "11/05/96;Demain", "xx/05/96;Jour illisible",
        "9/05/96;pas une date", "ab", "", "pause=oui",
        "long=9", "01/06/96;Neuf"}},
      {"agenda entries stand in the order entered", {"01/06/96;Neuf"},
       [](AgendaDay& d) { addAgendaEntry(Here, {10, 5, 96, "Avant"}, d.today); },
       {"01/06/96;Neuf", "10/05/96;Avant"}},
      {"purge drops past lines and the backup", usual,
       [](AgendaDay& d) { purgePastAgendaEntries(Here, d.today); },
       {"PAUSE=NON", "COULEUR=OUI", "; written by hand", "SON=1", "FICHIER=KAVO.TXT", "LONG=", "LAT=",
        "10/05/96;Aujourd'hui", "11/05/96;Demain", "xx/05/96;Jour illisible",
        "9/05/96;pas une date", "ab", "", "pause=oui",
        "long=9"},
       false},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    AgendaDay day;
    // With an older backup in place, a change that forgot to write its own, or a purge that forgot
    // to remove it, would leave these bytes to be found.
    writeBytes("KAVO.BAK", "stale backup\r\n");
    writeBytes("KAVO.DAT", dosLines(c.before));
    c.change(day);
    EXPECT_EQ(readBytes("KAVO.DAT"), dosLines(c.after));
    if (c.backupKept) {
      EXPECT_EQ(readBytes("KAVO.BAK"), dosLines(c.before));
    } else {
      EXPECT_FALSE(test::exists("KAVO.BAK"));
    }
    // Counts the directory's entries: KAVO.DAT and KAVO.BAK, or KAVO.DAT alone after the purge.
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
        saveCoordinates(Here, Place{7.517, 48.52});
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
    // The options go in after the first line, so that lines which changes rewrite stand both
    // before and after them.
    before.insert(before.begin() + 1, options.begin(), options.end());
    writeBytes("KAVO.DAT", dosLines(before));
    changes[i]();
    const std::vector<std::string> after = detail::readTextLines(Here, "KAVO.DAT");
    for (const std::string& option : options) {
      // Exactly one: the line is neither lost nor written a second time, and "fetes=mobiles" has
      // to keep its lower case.
      EXPECT_EQ(std::count(after.begin(), after.end(), option), 1) << option;
    }
    const SettingsReading l = readSettingsOfDay(Here, AnyDay);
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
  saveCoordinates(Here, Place{3, 4});
  // On a file system that tells case apart, a second file in capitals would appear here if the
  // change wrote to the usual name instead of the one it found.
  EXPECT_FALSE(test::exists("KAVO.DAT"));
  // LONG=1 ended in CR LF and keeps it. The long line ends in a CR alone, which still separates it
  // from LAT=2, and the text from Ctrl-Z on is carried over unread.
  EXPECT_EQ(readBytes("kavo.dat"), "LONG=3.000\r\n" + longText(300, 'h') +
                                       "\rLAT=4.000\r\n\x1a"
                                       "after the end");
  EXPECT_EQ(readBytes("KAVO.BAK"), former);
}

TEST(SettingsChanges, aChangeOfAMissingFileIsARuntimeError) {
  test::TempDir dir;
  try {
    // No coordinates are given, so no line would change, yet the missing file must still be
    // reported rather than passed over or created.
    saveCoordinates(Here, std::nullopt);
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
    // Unlike FAIL, this does not leave the function, so the bytes are compared even when the
    // change wrongly succeeded.
    ADD_FAILURE() << "no error";
  } catch (const RuntimeError& e) {
    // The callers provoke different failures, so the only demand on the code is that there is one.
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
      {"coordinates", [](AgendaDay&) { saveCoordinates(Here, Place{5, 6}); }},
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
      // A directory under the backup's name cannot be replaced by a file, so the change fails at
      // the backup and KAVO.DAT must still hold its former bytes.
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
      // The former file has 41 bytes, so the limit is 45. Dropping the past line takes 15 bytes
      // away and the entry adds 75 (date and separator 9, text 64, line end 2), which makes 101.
      // Only the soft limit is lowered: the hard one stays, so that the process can raise it again
      // afterwards.
      small.rlim_cur = before.size() + 4;
      // By default this signal ends the process when a write passes the limit; ignored, it lets
      // the write fail with an error the change can report. Limit and signal belong to the whole
      // process, so both are put back before the tests go on.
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
      // KAVO.DAT is the one entry allowed: the temporary files of a change that broke off halfway
      // have to go as well.
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1)
          << "the temporary files are removed";
    }
  }
}

TEST(SettingsChanges, aSettingsFileThatIsADirectoryIsARuntimeError) {
  test::TempDir dir;
  ::mkdir("KAVO.DAT", 0755);
  AgendaDay day;
  // Two changes of different kinds: one rewrites lines, the other first has to find out whether
  // there is a line to drop. Neither may take the directory away or back it up.
  EXPECT_THROW(saveCoordinates(Here, Place{1, 2}), RuntimeError);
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
  // Mode 0555 forbids creating or renaming names in the directory although KAVO.DAT itself may
  // still be writable. The mode is restored afterwards so that the directory can be emptied again.
  expectFailureKeepsSettings([] { saveCoordinates(Here, Place{5, 6}); }, before);
  ::chmod(".", 0755);
}

TEST(SettingsChanges, linesThatAChangeKeepStayAsTheirBytesStand) {
  test::TempDir dir;
  const std::string utf8Long = "; " + test::repeatedText("é", 300);
  // Mixes encodings on purpose: UTF-8 accents, a lone \x82, which is é in CP437, and \xC0\xAF,
  // which is not valid UTF-8. A change that decoded the lines and encoded them again would alter
  // some of them.
  const std::string former = dosLines({"FICHIER=été.txt", "24/12/99;Réveillon de Noël",
                                       "; R\x82veillon", "PAUSE=OUI", utf8Long, "; \xC0\xAF"});
  writeBytes("KAVO.DAT", former);
  saveBaseOptions(Here, false, true, SoundMode::Speaker, "r", "t");
  // FICHIER and PAUSE are replaced where they stood; COULEUR and SON had no line and follow at the
  // end, after the bytes that no encoding fits.
  EXPECT_EQ(readBytes("KAVO.DAT"),
            dosLines({"FICHIER=r.t", "24/12/99;Réveillon de Noël", "; R\x82veillon", "PAUSE=NON",
                      utf8Long, "; \xC0\xAF", "COULEUR=OUI", "SON=1"}));
  EXPECT_EQ(readBytes("KAVO.BAK"), former);
}

TEST(SettingsChanges, theBackupIsTheFormerFileByteForByte) {
  // UTF-16 in little-endian order: the mark FF FE, then each character followed by a NUL byte.
  std::string utf16 = "\xFF\xFE";
  for (const char c : std::string("PAUSE=OUI\r\nLONG=1\r\n")) utf16 += std::string{c, '\0'};
  // clang-format off
  const struct {
    const char* name;
    // A std::string, because some rows hold NUL bytes. The row with NULs gives its length, 9
    // (SON=0, two NULs, CR and LF), since a plain literal would end at the first NUL.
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
    // What the change makes of such a file is not looked at here; whatever it understands of the
    // bytes, the backup must repeat them.
    saveCoordinates(Here, Place{1, 2});
    EXPECT_EQ(readBytes("KAVO.BAK"), c.bytes);
  }
}

TEST(SettingsChanges, writeThroughLinksAndKeepModeOwnerAndGroup) {
  test::TempDir dir;
  ::mkdir("store", 0755);
  const std::string former = dosLines({"LONG=1", "LAT=2"});
  writeBytes("store/real.dat", former);
  ::chmod("store/real.dat", 0640);
  // Only root may give a file to another user, so the owner and group are checked in a run by root
  // and the mode in any run.
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown("store/real.dat", 65534, 65534), 0);
  }
  // From here on KAVO.DAT is a link: the new content has to be written in store, beside the
  // target, while KAVO.BAK goes beside the link. Hence a leftover in each of the two directories.
  ASSERT_EQ(::symlink("store/real.dat", "KAVO.DAT"), 0);
  // Left by a killed change: a PID that no process has (past the kernel's largest).
  writeBytes(".kavo-tmp.99999999.Left01", "killed change");
  writeBytes("store/.kavo-tmp.99999999.Left02", "killed change");
  saveCoordinates(Here, Place{3, 4});
  struct stat link {};
  struct stat real {};
  struct stat backup {};
  // lstat looks at the link itself, where stat would follow it. A rename onto the name KAVO.DAT
  // would have left a regular file here and the former content untouched in store.
  ASSERT_EQ(::lstat("KAVO.DAT", &link), 0);
  EXPECT_TRUE(S_ISLNK(link.st_mode));
  EXPECT_EQ(readBytes("store/real.dat"), dosLines({"LONG=3.000", "LAT=4.000"}));
  ASSERT_EQ(::stat("store/real.dat", &real), 0);
  ASSERT_EQ(::stat("KAVO.BAK", &backup), 0);
  EXPECT_EQ(readBytes("KAVO.BAK"), former) << "the backup stays beside the link";
  for (const struct stat* st : {&real, &backup}) {
    // The mask drops the bits for the file type and keeps the permissions with the set-id and
    // sticky bits.
    EXPECT_EQ(st->st_mode & 07777, 0640u);
    if (root) {
      EXPECT_EQ(st->st_uid, 65534u);
      EXPECT_EQ(st->st_gid, 65534u);
    }
  }
  EXPECT_FALSE(test::exists(".kavo-tmp.99999999.Left01")) << "leftovers removed";
  EXPECT_FALSE(test::exists("store/.kavo-tmp.99999999.Left02"));
  // Just real.dat: neither the leftover nor this change's own temporary file remains in the
  // target's directory.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("store"), {}), 1);
}

TEST(IsSettingsFileName, theSettingsFileAndItsBackupUnderAnyName) {
  test::TempDir dir;
  writeBytes("KAVO.DAT", "SON=0\r\n");
  // LIEN.TXT is known as the settings file by following the link, "sub/../KAVO.DAT" by where the
  // path leads. KAVO.BAK has not been made in this test, so its two rows must be recognised by
  // name alone, in either case. The same name in sub is another file.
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
    // Has no option lines, unlike the default file, so writing the defaults over it or adding them
    // to it would show.
    writeBytes("KAVO.DAT", "14/07/96;Bal\r\n");
    createDefaultSettingsFile(Here);
    EXPECT_EQ(readBytes("KAVO.DAT"), "14/07/96;Bal\r\n");
  }
  {
    test::TempDir dir;
    ASSERT_EQ(::mkdir("KAVO.DAT", 0755), 0);
    // A name that is taken but cannot be read as a file is an error; it must count neither as
    // missing nor as a file already made.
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
         // Now the settings' only copy is the file named KAVO.BAK. Writing a backup under that
         // name, or removing it as a purge does, would destroy the settings, hence the refusal.
         ASSERT_EQ(::rename("KAVO.DAT", "KAVO.BAK"), 0);
         ASSERT_EQ(::symlink("KAVO.BAK", "KAVO.DAT"), 0);
       }},
      {"KAVO.BAK a link to KAVO.DAT", [] { ASSERT_EQ(::symlink("KAVO.DAT", "KAVO.BAK"), 0); }},
      {"a hard link", [] { ASSERT_EQ(::link("KAVO.DAT", "kavo.bak"), 0); }},
  };
  // The entry of 1990 gives the purge a line to drop; without one it would leave both files alone
  // and have nothing to refuse.
  const std::string former = dosLines({"LONG=1", "01/01/90;vieux"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    writeBytes("KAVO.DAT", former);
    c.make();
    for (const auto& change :
         std::vector<std::function<void()>>{[] {
                                              saveCoordinates(Here, Place{3, 4});
                                            },
                                            [] {
                                              purgePastAgendaEntries(Here, Date{1996, 5, 10});
                                            }}) {
      try {
        change();
        ADD_FAILURE() << "changed";
      } catch (const RuntimeError& e) {
        // The error has to name the backup as its place, although it was KAVO.DAT that the caller
        // asked to change.
        EXPECT_EQ(e.code, DosError::AccessDenied);
        EXPECT_EQ(e.place, "KAVO.BAK");
      }
      EXPECT_EQ(readBytes("KAVO.DAT"), former);
    }
  }
}

TEST(SettingsChanges, aPurgeThatDropsNothingLeavesBothFilesAsTheyWere) {
  test::TempDir dir;
  // Nothing to drop on 10/05/96: the first entry is of the next day, and the one of 1990 stands
  // after Ctrl-Z, where lines no longer count. The literal is split because the digits after \x1a
  // would otherwise be read as part of the escape.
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
  // A replacement comes by rename and brings another inode, so an equal number shows that no new
  // file was put in place, which equal bytes alone would not.
  EXPECT_EQ(after.st_ino, before.st_ino) << "not even rewritten";
  EXPECT_EQ(readBytes("KAVO.DAT"), former);
  // A purge that drops lines removes the backup; one that drops none has to leave it.
  EXPECT_EQ(readBytes("KAVO.BAK"), "former backup\r\n");
}

TEST(SettingsChanges, aByteOrderMarkIsKeptAndTheFirstLineCounts) {
  test::TempDir dir;
  const std::string former =
      "\xEF\xBB\xBF"
      "PAUSE=OUI\r\nFICHIER=OUT.TXT\r\n";
  // PAUSE=OUI stands directly behind the mark: it is recognised as an option only if the three
  // bytes are skipped in reading, and it is rewritten without losing them only if they are kept
  // apart from the line.
  writeBytes("KAVO.DAT", former);
  const SettingsReading l = readSettingsOfDay(Here, AnyDay);
  EXPECT_TRUE(l.settings.pauseEnabled);
  saveBaseOptions(Here, false, true, SoundMode::None, "r", "t");
  const std::string changed =
      "\xEF\xBB\xBF"
      "PAUSE=NON\r\nFICHIER=r.t\r\nCOULEUR=OUI\r\nSON=0\r\n";
  EXPECT_EQ(readBytes("KAVO.DAT"), changed);
  EXPECT_EQ(readBytes("KAVO.BAK"), former);
  addAgendaEntry(Here, {1, 6, 96, "x"}, Date{1996, 5, 10});
  // The appended entry goes after the last line and leaves the mark and the lines before it alone.
  EXPECT_EQ(readBytes("KAVO.DAT"), changed + "01/06/96;x\r\n");
}

// A purge on 10/05/96 of a KAVO.DAT of these bytes leaves these bytes, and every line but the
// past ones ("hier", "avant") reads as it did.
void expectPurgeToLeave(const std::string& before, const std::string& after) {
  test::TempDir dir;
  writeBytes("KAVO.DAT", before);
  // Read before the purge, as the reference for the second check. Equal bytes show the file is as
  // written in the table; equal lines show that the remaining text still splits where it did.
  const std::vector<std::string> lines = detail::readTextLines(Here, "KAVO.DAT");
  purgePastAgendaEntries(Here, Date{1996, 5, 10});
  EXPECT_EQ(readBytes("KAVO.DAT"), after);
  std::vector<std::string> kept;
  for (const std::string& line : lines) {
    // The past lines are picked by their text, independently of the rule that the purge itself
    // applies to dates.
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
  // In the second row the file has no mark, but once the first line is dropped the next one would
  // open the file, and its first three bytes would be skipped as a mark. The purge therefore
  // writes a mark of its own before it: the reader skips that one and the line keeps its bytes.
  // With every line dropped the mark alone remains.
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
    // First row: the dropped line leaves "LONG=1\r" before "\n", which together would be a single
    // line end and swallow the empty line. The purge completes the CR to CR LF, so the result is
    // "LONG=1\r\n\n". In the fourth row a CR follows the CR; two of them do not merge, so nothing
    // is added. After an LF nothing can merge either.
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
  // SON=2 ran straight into Ctrl-Z. It first gets a line end, then comes the entry with its own,
  // and only then Ctrl-Z with the tail: an entry written after Ctrl-Z would never be read. The
  // past line goes in the same change.
  EXPECT_EQ(readBytes("KAVO.DAT"),
            "LONG=1\r\nSON=2\r\n01/06/96;x\r\n\x1a"
            "tail");
}

TEST(SettingsChanges, aLastLineEndedBeforeCtrlZGetsNoEmptyLineBeforeTheAppendedOne) {
  const struct {
    std::string before;
    // CR LF, LF and CR each count as an end of the last line, so nothing is put before the entry.
    // An empty line that was there already stays, and a file that begins with Ctrl-Z has no last
    // line to complete.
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
  // Neither the file nor its directory may be written, so even a temporary file made in advance
  // would fail. The purge has to find out by reading alone that there is nothing to do.
  EXPECT_NO_THROW(purgePastAgendaEntries(Here, Date{1996, 5, 10}));
  ::chmod(".", 0755);
  EXPECT_EQ(readBytes("KAVO.DAT"), before);
}

// Another session's file put in place between the reading and the renames: the change is made
// again on that file, each pass from a fresh start, so that what the rule struck out in the
// file it first read does not keep a missing line from being added to the new one.
TEST(SettingsChanges, aFileReplacedMeanwhileIsChangedAgainFromAFreshStart) {
  test::TempDir dir;
  writeBytes("KAVO.DAT", dosLines({"SON=1", "LONG=1"}));
  // The answers that no line has taken yet. The rule strikes one out when it replaces a line, and
  // what is left at the end of a pass is appended to the file.
  std::vector<std::string> missing;
  int passes = 0;
  const auto startAgain = [&] {
    missing = {"LONG=2", "LAT=3"};
    ++passes;
  };
  // The test makes the first start itself; changeSettingsFile calls startAgain just for the
  // repeated pass, which is why two passes are expected in the end.
  startAgain();
  bool replaced = false;
  const LineRule rule = [&](std::string_view line, std::string& replacement) {
    // Swaps the file during the first line read, after the reading began and before the renames.
    // startAgain does not reset this flag: otherwise each new pass would swap the file again and
    // the change would not come to an end.
    if (!replaced) {
      replaced = true;
      writeBytes("other.tmp", dosLines({"LAT=9", "PAUSE=OUI"}));
      std::filesystem::rename("other.tmp", "KAVO.DAT");
    }
    for (const std::string& answer : missing) {
      // Compares up to and including the equals sign, so "LONG=2" looks for a line that begins
      // with "LONG=", whatever its value.
      if (!line.starts_with(answer.substr(0, answer.find('=') + 1))) continue;
      replacement = answer;
      std::erase(missing, answer);
      return LineChange::Replace;
    }
    return LineChange::Keep;
  };
  // The first pass strikes out LONG=2 at the line LONG=1 of the old file. Without a fresh start
  // the second would find only LAT=3 left and the new file, which has no LONG line, would never
  // get one. Restored, LAT=3 replaces LAT=9 and LONG=2 is appended.
  changeSettingsFile(Here, {}, rule, missing, Backup::Kept, Unchanged::Rewritten, startAgain);
  EXPECT_EQ(passes, 2);
  EXPECT_EQ(readBytes("KAVO.DAT"), dosLines({"LAT=3", "PAUSE=OUI", "LONG=2"}));
  // The backup is the other session's file, the one really replaced, not the file read in the
  // first pass.
  EXPECT_EQ(readBytes("KAVO.BAK"), dosLines({"LAT=9", "PAUSE=OUI"}));
}

TEST(SettingsFolder, everyCallWorksInTheFolderItIsGivenAndNowhereElse) {
  // The current directory holds a settings file of its own, which no call may read or touch.
  test::TempDir current;
  // Differs from the defaults in PAUSE and SON and holds a past entry, so a call that worked here
  // by mistake would read the wrong pause, or would rewrite or purge these bytes.
  const std::string currentBytes = dosLines({"PAUSE=NON", "SON=0", "01/01/90;Ici"});
  writeBytes("KAVO.DAT", currentBytes);
  std::string path = (std::filesystem::temp_directory_path() / "kavo-folder-XXXXXX").string();
  // mkdtemp writes the name it chose over the six X in the buffer, so path is the real folder only
  // after this call and must not be copied earlier.
  ASSERT_NE(::mkdtemp(path.data()), nullptr);
  const Folder other{path};
  const auto there = [&](const char* name) { return path + "/" + name; };

  EXPECT_FALSE(readSettingsOfDay(other, AnyDay).found) << "no KAVO.DAT in the folder yet";
  createDefaultSettingsFile(other);
  const SettingsReading l = readSettingsOfDay(other, AnyDay);
  EXPECT_TRUE(l.found);
  EXPECT_TRUE(l.settings.pauseEnabled) << "the folder's file, not the current directory's";
  saveBaseOptions(other, false, true, SoundMode::Fm, "r", "t");
  addAgendaEntry(other, {14, 7, 96, "Bal"}, Date{1996, 5, 10});
  // Read on the entry's own day, since the texts given are those of the day asked for.
  EXPECT_EQ(readSettingsOfDay(other, Date{1996, 7, 14}).todaysAgendaTexts,
            std::vector<std::string>{"Bal"});
  EXPECT_TRUE(isSettingsFileName(other, "kavo.bak"));
  EXPECT_FALSE(isSettingsFileName(other, "r.t"));
  // Drops nothing, as the entry is of July, so the bytes expected below still hold it.
  purgePastAgendaEntries(other, Date{1996, 5, 10});

  EXPECT_EQ(readBytes(there("KAVO.DAT")),
            dosLines({"PAUSE=NON", "COULEUR=OUI", "SON=2", "FICHIER=r.t",
                      "LONG=", "LAT=", "14/07/96;Bal"}));
  EXPECT_EQ(readBytes("KAVO.DAT"), currentBytes);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1) << "nothing made here";
  // This folder was made by hand, apart from the TempDir of the current directory, so the test
  // removes it itself.
  std::filesystem::remove_all(path);
}

// The kinds of line a user writes, on 1 March 2027: only a dated agenda line before that day
// is past; every other line, agenda line or not, is kept by every change byte for byte.
struct LineKind {
  // Any character may follow the date, as the X does. Two-digit years depend on today: 26 is past,
  // but 96 is not taken for 1996. "24/12/2027" must be read with its four-digit year, not as the
  // past date 24/12/20 followed by "27". A day and month without a year return each year and are
  // never past, and a date the calendar does not have is kept.
  const char* line;
  bool past;
};
// clang-format off
const LineKind LineKinds[] = {
    {"28/02/27;Hier", true},               {"01/03/27;Aujourd'hui", false},
    {"14/07/96XFeu", false},               {"14/07/26XFeu", true},
    {"28/02/2027;Hier", true},             {"24/12/2027;R\xC3\xA9veillon", false},
    {"01/01/1901;Premier", true},          {"31/12/2099;Dernier", false},
    {"15/03;Anniversaire de Maman", false}, {"28/02;Chaque ann\x82" "e", false},
    {"29/02;Bissextile", false},           {"NB/ rappel tel. 01 23", false},
    {"FR/EN notes", false},                {"15/3/27;Dentiste", false},
    {"5/03/27;x", false},                  {"31/02/27;Impossible", false},
    {"30/02;Impossible", false},           {"29/02/2027;Impossible", false},
    {"xx/05/26;Illisible", false},         {"01/", false},
    {"24/12/2027", false},                 {"24/12/20", true},
    {"", false},                           {"PAUSE=OUI", false},
};
// clang-format on

TEST(SettingsChanges, everyKindOfLineIsKeptOrDroppedAsTheAgendaRulesSay) {
  std::vector<std::string> before, kept;
  for (const LineKind& k : LineKinds) {
    before.push_back(k.line);
    if (!k.past) kept.push_back(k.line);
  }
  const Date today{2027, 3, 1};
  struct Change {
    const char* name;
    std::function<void()> run;
    std::vector<std::string> after;
  };
  // Starts from the kept lines, because adding an entry drops the past ones in the same change.
  // The year 0 in the entry stands for every year and gives a line without a year.
  std::vector<std::string> added = kept;
  added.push_back("05/03;Nouveau");
  // Starts from all the lines, past ones included: a deletion takes out the one line chosen and
  // purges nothing.
  std::vector<std::string> deleted = before;
  deleted.erase(std::find(deleted.begin(), deleted.end(), "15/03;Anniversaire de Maman"));
  const auto addEveryYear = [&] { addAgendaEntry(Here, {5, 3, 0, "Nouveau"}, today); };
  const auto passThrough = [] { saveCoordinates(Here, std::nullopt); };
  const auto deleteTheBirthday = [&] {
    // Goes through a list read before the deletion. Only one line has this text, so the other
    // items, whose positions may have moved, are not used to delete.
    for (const ComingAgendaLine& line : readComingAgendaLines(Here, today)) {
      if (line.text == "Anniversaire de Maman") {
        EXPECT_TRUE(deleteAgendaLine(Here, line));
      }
    }
  };
  const Change changes[] = {
      {"purge", [&] { purgePastAgendaEntries(Here, today); }, kept},
      {"agenda entry of every year", addEveryYear, added},
      {"coordinates not converted", passThrough, before},
      {"one coming event deleted", deleteTheBirthday, deleted},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    writeBytes("KAVO.DAT", dosLines(before));
    c.run();
    EXPECT_EQ(readBytes("KAVO.DAT"), dosLines(c.after));
  }
  for (const LineKind& k : LineKinds) {
    SCOPED_TRACE(k.line);
    // Asks the rule directly as well, so that a failure tells whether the date rule or the
    // rewriting of the file is at fault.
    EXPECT_EQ(isPastAgendaLine(k.line, today), k.past);
  }
}

TEST(SettingsChanges, theLinesAChangeWritesTakeTheFilesOwnEncoding) {
  struct Case {
    const char* name;
    std::string before;  // the file's first line
    // The entry's text is handed over in CP437, where ê is \x88; in a UTF-8 file it has to become
    // \xC3\xAA. A file in plain ASCII gives no sign and gets the CP437 byte. One UTF-8 sequence on
    // any line, or a mark at the start, is enough for UTF-8, as the last row shows with its third
    // line.
    std::string added;   // the entry's line as the file gets it
  };
  const Case cases[] = {
      {"CP437 file", "01/06/27;R\x82union", "05/03/27;f\x88te"},
      {"ASCII file", "PAUSE=OUI", "05/03/27;f\x88te"},
      {"UTF-8 file", "01/06/27;R\xC3\xA9union", "05/03/27;f\xC3\xAAte"},
      {"file with a mark", "\xEF\xBB\xBFPAUSE=OUI", "05/03/27;f\xC3\xAAte"},
      {"UTF-8 line after CP437 ones", "LONG=1\r\nLAT=2\r\n# caf\xC3\xA9", "05/03/27;f\xC3\xAAte"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    writeBytes("KAVO.DAT", c.before + "\r\n");
    addAgendaEntry(Here, {5, 3, 27, cp437("fête")}, Date{2027, 3, 1});
    EXPECT_EQ(readBytes("KAVO.DAT"), c.before + "\r\n" + c.added + "\r\n");
  }
  // A replaced line too: the report name typed in CP437 goes into a UTF-8 file as UTF-8.
  test::TempDir dir;
  // The comment line is the only sign of UTF-8 in this file; the FICHIER line to be replaced is
  // plain ASCII.
  writeBytes("KAVO.DAT", dosLines({"# \xC3\xA9t\xC3\xA9", "FICHIER=A.TXT", "PAUSE=NON",
                                   "COULEUR=OUI", "SON=1"}));
  saveBaseOptions(Here, true, true, SoundMode::Speaker, cp437("été"), "txt");
  EXPECT_EQ(readBytes("KAVO.DAT"), dosLines({"# \xC3\xA9t\xC3\xA9", "FICHIER=\xC3\xA9t\xC3\xA9.txt",
                                             "PAUSE=OUI", "COULEUR=OUI", "SON=1"}));
}

TEST(DeleteAgendaLine, dropsTheListedLineOnlyWhenItsPlaceStillHoldsIt) {
  const std::vector<std::string> lines = {"PAUSE=OUI", "15/03;Un", "15/03;Un", "02/03/27;Deux"};
  test::TempDir dir;
  writeBytes("KAVO.DAT", dosLines(lines));
  // The list goes by date and not by place in the file: "Deux" of 2 March comes first although its
  // line is the last.
  const std::vector<ComingAgendaLine> coming = readComingAgendaLines(Here, Date{2027, 3, 1});
  ASSERT_EQ(coming.size(), 3U);
  EXPECT_EQ(coming[0].text, "Deux");
  // Lines count from 0: PAUSE is 0 and the two like lines are 1 and 2. The index is what tells
  // them apart, since their text is the same.
  EXPECT_EQ(coming[2].lineIndex, 2U) << "the second of two like lines";
  EXPECT_TRUE(deleteAgendaLine(Here, coming[2]));
  EXPECT_EQ(readBytes("KAVO.DAT"), dosLines({"PAUSE=OUI", "15/03;Un", "02/03/27;Deux"}));
  EXPECT_EQ(readBytes("KAVO.BAK"), dosLines(lines));
  // Another session changed the file since it was listed: nothing is dropped.
  EXPECT_FALSE(deleteAgendaLine(Here, coming[0]));
  EXPECT_EQ(readBytes("KAVO.DAT"), dosLines({"PAUSE=OUI", "15/03;Un", "02/03/27;Deux"}));
}

// A deletion that found its line gone still wrote the file anew, and KAVO.BAK became a copy of
// the unchanged file: the backup of the last real change was lost. Now nothing is written.
TEST(DeleteAgendaLine, aLineNoLongerAtItsPlaceWritesNothing) {
  test::TempDir dir;
  writeBytes("KAVO.DAT", dosLines({"PAUSE=OUI", "15/03;Un", "02/03/27;Deux"}));
  const std::vector<ComingAgendaLine> coming = readComingAgendaLines(Here, Date{2027, 3, 1});
  ASSERT_EQ(coming.size(), 2U);
  // Another session's change: a line before them, and its backup.
  const std::string edited = dosLines({"SON=0", "PAUSE=OUI", "15/03;Un", "02/03/27;Deux"});
  const std::string backup = dosLines({"PAUSE=OUI", "15/03;Un", "02/03/27;Deux"});
  // The new first line moves the entries down by one. At the index listed for "Un" now stands
  // PAUSE=OUI, and at the one listed for "Deux" stands "Un": deleting by index alone would take
  // out the wrong line.
  writeBytes("KAVO.DAT", edited);
  // Differs from the edited file, so a needless backup of the unchanged settings would show.
  writeBytes("KAVO.BAK", backup);
  for (const ComingAgendaLine& line : coming) {
    SCOPED_TRACE(line.text);
    EXPECT_FALSE(deleteAgendaLine(Here, line));
    EXPECT_EQ(readBytes("KAVO.DAT"), edited);
    EXPECT_EQ(readBytes("KAVO.BAK"), backup);
  }
  // The same refusal without a backup present: it must not bring one into being.
  std::filesystem::remove("KAVO.BAK");
  EXPECT_FALSE(deleteAgendaLine(Here, coming[0]));
  EXPECT_FALSE(std::filesystem::exists("KAVO.BAK")) << "no backup made";
}

}  // namespace

// The file's bytes without the lines (each with its line end) that isChanged picks, up to the
// first Ctrl-Z, and what follows it as it stands.
std::string bytesBesides(const std::string& file,
                         const std::function<bool(std::string_view)>& isChanged) {
  // Without a Ctrl-Z, find gives npos, the largest value, and min turns it into the file's size.
  const std::size_t end = std::min(file.find('\x1a'), file.size());
  std::string kept;
  for (std::size_t at = 0; at < end;) {
    // The position after the line's LF, or end when no LF comes before it. For "AB", end is 2 and
    // next is min(npos, 1) + 1 = 2. end - 1 cannot wrap below zero, since the loop is not entered
    // when end is 0.
    std::size_t next = std::min(file.find('\n', at), end - 1) + 1;
    std::string_view line(file.data() + at, next - at);
    std::string_view text = line;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    if (text.starts_with("\xEF\xBB\xBF")) {
      kept += "\xEF\xBB\xBF";
      // Without this, a first line such as PAUSE=OUI behind a mark would not be seen to begin with
      // its key.
      text.remove_prefix(3);
    }
    // The line is added with its own end, so a change that turned LF or CR CR LF into CR LF on a
    // line it should keep would be noticed.
    if (!isChanged(text)) kept += line;
    at = next;
  }
  return kept + file.substr(end);
}

// Every change of the options, over files of every shape: the reader gives back what was
// confirmed, and the bytes besides the lines of the changed keys stay as they stood.
TEST(SettingsChanges, whatIsConfirmedIsWhatReadsBack) {
  struct File {
    const char* name;
    std::string bytes;
    std::string lineEndGiven = {};  // what the last line gets before the lines added after it
  };
  // The shapes differ in the case of keys, repeated or missing keys, the kind of line end, the
  // mark, and a last line without an end. Options after Ctrl-Z do not count: there the change has
  // to add its lines before Ctrl-Z and leave the old PAUSE and SON behind it as they are.
  const File files[] = {
      {"keys in capitals", dosLines({"PAUSE=OUI", "COULEUR=NON", "SON=2", "FICHIER=A.TXT", "LONG=1",
                                     "LAT=2", "HEURE=LOCALE", "FETES=MOBILES", "SEMAINE=ISO",
                                     "CODAGE=UTF8", "RAPPEL=3", "ALMANACH=OUI"})},
      {"keys in lower case", dosLines({"pause=oui", "couleur=non", "son=2", "fichier=a.txt",
                                       "long=1", "lat=2", "heure=locale", "fetes=mobiles",
                                       "semaine=iso", "codage=utf8", "rappel=3", "almanach=oui"})},
      {"keys in mixed case", dosLines({"Pause=Oui", "CouLeur=Non", "Son=2", "Fichier=a.txt",
                                       "Long=1", "Lat=2", "Heure=Locale", " Fetes = Mobiles",
                                       "Semaine=Iso", "Codage=Utf8", "Rappel=3", "Almanach=Oui"})},
      {"no lines at all", dosLines({"; a note", "14/07/30;Fete"})},
      {"an empty file", ""},
      {"a last line without its end", "; a note\r\n14/07/30;Fete", "\r\n"},
      {"a last line without its end before a Ctrl-Z", "; a note\r\n14/07/30;Fete\x1a", "\r\n"},
      {"repeated lines",
       dosLines({"PAUSE=OUI", "SON=2", "pause=oui", "SON=0", "COULEUR=NON", "couleur=non", "LONG=1",
                 "long=x", "LAT=2", "HEURE=LOCALE", "heure = locale", "RAPPEL=4", "RAPPEL=5",
                 "almanach=oui", "ALMANACH=OUI", "FICHIER=A", "FICHIER=B"})},
      {"lines after a Ctrl-Z", dosLines({"; a note"}) + "\x1a" + dosLines({"PAUSE=OUI", "SON=2"})},
      {"a byte order mark", "\xEF\xBB\xBF" + dosLines({"PAUSE=OUI", "SON=2", "; a note"})},
      {"a byte order mark before a missing key", "\xEF\xBB\xBF" + dosLines({"; a note"})},
      {"CR CR LF", "PAUSE=OUI\r\r\nSON=2\r\r\n; a note\r\r\nHEURE=LOCALE\r\r\n"},
      {"LF alone", "PAUSE=OUI\nSON=2\n; a note\nLONG=1\n"},
  };
  struct Change {
    const char* name;
    std::function<void()> save;
    std::function<void(const Settings&)> check;
    std::function<bool(std::string_view)> isChangedLine;
  };
  const auto begins = [](std::initializer_list<std::string_view> keys) {
    // The keys are copied into a vector because the list's own array is gone once the call ends,
    // while the function returned is used later. The views themselves point to literals, which
    // stay. The keys must be given in capitals.
    return [keys = std::vector<std::string_view>(keys)](std::string_view line) {
      return std::any_of(keys.begin(), keys.end(), [&](std::string_view k) {
        return upperCase(characters(line, 0, k.size())) == k;
      });
    };
  };
  Settings options;
  options.localTime = false;
  options.movableFeasts = true;
  options.isoWeeks = false;
  options.utf8Report = true;
  options.reminderDays = 0;
  options.almanac = false;
  // The opposite of options in each of the six fields, so that every option is written and read
  // back with two different values.
  Settings optionsOn = options;
  optionsOn.localTime = optionsOn.isoWeeks = optionsOn.almanac = true;
  optionsOn.utf8Report = optionsOn.movableFeasts = false;
  optionsOn.reminderDays = 31;
  const auto optionKeys = [](std::string_view line) {
    const std::string upper = upperCase(trimLeft(line));
    for (const char* key : {"HEURE", "FETES", "SEMAINE", "CODAGE", "RAPPEL", "ALMANACH"}) {
      // Allows blanks before the key and before the equals sign, which the helper above does not:
      // " Fetes = Mobiles" is cut to "FETES = MOBILES", and what follows the key, once trimmed,
      // begins with the equals sign. A longer word that merely begins with a key is not taken.
      if (upper.starts_with(key) && trimLeft(upper.substr(std::strlen(key))).starts_with('='))
        return true;
    }
    return false;
  };
  const auto sameOptions = [](const Settings& want) {
    // Keeps its own copy of the expected settings, since the function returned is called after the
    // argument's lifetime may have ended.
    return [want](const Settings& s) {
      EXPECT_EQ(s.localTime, want.localTime);
      EXPECT_EQ(s.movableFeasts, want.movableFeasts);
      EXPECT_EQ(s.isoWeeks, want.isoWeeks);
      EXPECT_EQ(s.utf8Report, want.utf8Report);
      EXPECT_EQ(s.reminderDays, want.reminderDays);
      EXPECT_EQ(s.almanac, want.almanac);
    };
  };
  const Change changes[] = {
      {"base options off", [] { saveBaseOptions(Here, false, true, SoundMode::Speaker, "r", "t"); },
       [](const Settings& s) {
         EXPECT_FALSE(s.pauseEnabled);
         EXPECT_TRUE(s.colourEnabled);
         EXPECT_EQ(s.soundMode, SoundMode::Speaker);
         EXPECT_EQ(s.reportFile, "r.t");
       },
       begins({"PAUSE=", "COULEUR=", "SON=", "FICHIER="})},
      {"base options on", [] { saveBaseOptions(Here, true, false, SoundMode::None, "", ""); },
       [](const Settings& s) {
         EXPECT_TRUE(s.pauseEnabled);
         EXPECT_FALSE(s.colourEnabled);
         EXPECT_EQ(s.soundMode, SoundMode::None);
         // The file then holds the point alone as its report name, as in the table of changes
         // above, and the reader has to give that back as no name.
         EXPECT_EQ(s.reportFile, "");
       },
       begins({"PAUSE=", "COULEUR=", "SON=", "FICHIER="})},
      {"coordinates",
       [] {
         saveCoordinates(Here, Place{4.875, 45.771});
       },
       [](const Settings& s) {
         // Both numbers have at most three decimals, the number stored, so they come back
         // unchanged.
         EXPECT_DOUBLE_EQ(s.place.longitudeEastDeg, 4.875);
         EXPECT_DOUBLE_EQ(s.place.latitudeNorthDeg, 45.771);
         EXPECT_EQ(s.coordinateLines, CoordinateLines::ReadWhole);
       },
       begins({"LONG=", "LAT="})},
      {"options, some off", [&] { saveOptions(Here, options); }, sameOptions(options), optionKeys},
      {"options, the others off", [&] { saveOptions(Here, optionsOn); }, sameOptions(optionsOn),
       optionKeys},
  };
  for (const File& f : files) {
    for (const Change& c : changes) {
      // Names both the file and the change: 13 files by 5 changes make 65 runs, and the trace is
      // what tells them apart.
      SCOPED_TRACE(std::string(f.name) + ", " + c.name);
      test::TempDir dir;
      writeBytes("KAVO.DAT", f.bytes);
      c.save();
      const SettingsReading l = readSettingsOfDay(Here, AnyDay);
      ASSERT_TRUE(l.found);
      c.check(l.settings);
      EXPECT_EQ(readBytes("KAVO.BAK"), f.bytes);
      std::string kept = bytesBesides(f.bytes, c.isChangedLine);
      // A last line without an end gets one before lines are added after it, which is a change of
      // bytes outside the changed keys. It is put into the expected text at the same spot, before
      // Ctrl-Z if there is one and at the end otherwise.
      kept.insert(std::min(kept.find('\x1a'), kept.size()), f.lineEndGiven);
      // The same filter takes out the lines the change wrote, replaced or added, so that what
      // remains can be compared with the former file whatever the new values are.
      EXPECT_EQ(bytesBesides(readBytes("KAVO.DAT"), c.isChangedLine), kept);
    }
  }
}

}  // namespace kavo
