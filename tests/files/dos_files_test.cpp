/*
 * Exercises the file layer on real directory entries: creating, reading, comparing, replacing and
 * reporting files under names matched in any case, and the change lock. Most tests enter a TempDir
 * first, because names are relative to the current directory, then prepare entries with plain
 * system calls and make one call under test. Failures are expected as RuntimeError, with a DOS
 * code and the name as the caller gave it. Many checks also look at what is left behind, so a
 * stray temporary file or a replaced link fails the test. Tables of cases carry the edge values,
 * and SCOPED_TRACE names the case that failed.
 */
#include "files/dos_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "files/change_lock.h"
#include "files/file_names.h"
#include "files/file_replacement.h"
#include "files/internal.h"
#include "files/program_end.h"
#include "support/temp_dir.h"
#include "text/cp437.h"

namespace kavo {
namespace {

// The tests run in a fresh current directory (test::TempDir); the folder argument names it.
const Folder Here = currentFolder();

using test::dosLines;
using test::readBytes;
using test::writeBytes;

// Names in the directory beside the expected ones: the temporary files left behind.
int otherEntries(std::initializer_list<std::string> expected) {
  // Names are compared by exact case, and an expected name that is absent does not matter: only
  // extra entries count.
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    if (std::find(expected.begin(), expected.end(), name) == expected.end()) ++count;
  }
  return count;
}

TEST(CreateTextFile, neverReplacesAnEntryOfThatName) {
  // What is there already under the name (or a name that differs only in case).
  struct Case {
    const char* name;
    void (*make)();
    // The name on disk, which can differ in case from the KAVO.DAT asked for; the checks before
    // and after look at this one.
    const char* entry;
  };
  // clang-format off
  const Case cases[] = {
      {"a regular file", [] { writeBytes("KAVO.DAT", "PAUSE=OUI\r\n14/07/96;Bal\r\n"); }, "KAVO.DAT"},
      {"the name in lower case", [] { writeBytes("kavo.dat", "SON=2\r\n"); }, "kavo.dat"},
      {"a directory", [] { ::mkdir("KAVO.DAT", 0755); }, "KAVO.DAT"},
      {"a link to a directory", [] {
         ::mkdir("store", 0755);
         ASSERT_EQ(::symlink("store", "KAVO.DAT"), 0);
       }, "KAVO.DAT"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    c.make();
    struct stat before {};
    // lstat looks at a link itself, so replacing the link would be noticed even if its target
    // stayed.
    ASSERT_EQ(::lstat(c.entry, &before), 0);
    const std::string bytes = readBytes(c.entry);
    try {
      createTextFile(Here, "KAVO.DAT", {"PAUSE=OUI", "SON=1"});
      ADD_FAILURE() << "created over the existing entry";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.code, DosError::AccessDenied);
      EXPECT_EQ(e.place, "KAVO.DAT");
    }
    struct stat after {};
    ASSERT_EQ(::lstat(c.entry, &after), 0);
    // Equal bytes alone would not show a file swapped for a copy; the inode number tells that the
    // entry is still the same one.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(readBytes(c.entry), bytes);
    EXPECT_EQ(otherEntries({c.entry, "store"}), 0) << "a temporary file was left";
  }
}

// Unlike a link to a directory, which is refused above, a link whose target does not exist counts
// as a free name. The file is made where the link points.
TEST(CreateTextFile, aLinkToNowhereGetsTheFileAtItsTarget) {
  test::TempDir dir;
  ::mkdir("store", 0755);
  ASSERT_EQ(::symlink("store/real.dat", "KAVO.DAT"), 0);
  createTextFile(Here, "KAVO.DAT", {"PAUSE=OUI"});
  EXPECT_TRUE(std::filesystem::is_symlink("KAVO.DAT")) << "the link stays";
  EXPECT_EQ(readBytes("store/real.dat"), dosLines({"PAUSE=OUI"}));
}

TEST(CreateTextFile, writesANewFileWhole) {
  test::TempDir dir;
  // The empty string must come out as an empty line of its own, CR LF alone, and not be dropped.
  createTextFile(Here, "KAVO.DAT", {"PAUSE=OUI", "", "LAT="});
  EXPECT_EQ(readBytes("KAVO.DAT"), dosLines({"PAUSE=OUI", "", "LAT="}));
  EXPECT_EQ(otherEntries({"KAVO.DAT"}), 0);
}

using test::repeatedText;

// The lines of a file's bytes as the reader gives them.
std::vector<std::string> linesOf(const std::string& bytes) {
  // Writes into the current directory, so the caller needs a TempDir of its own.
  writeBytes("F.TXT", bytes);
  return detail::readTextLines(Here, "F.TXT");
}

// One read block of the reader: lines and line ends that straddle it are read as one.
constexpr std::size_t Block = 64 * 1024;

// The block cases place a line end exactly on the border. With Block - 1 letters the CR is byte
// 65535, the last of the first block, and the LF is byte 65536, the first of the next. The reader
// has to remember the CR, or that LF would give an extra empty line. With Block - 2 letters CR LF
// fills the block, and the LF after it is a line end of its own.
TEST(TextFileReader, linesEndsAndCuts) {
  const std::string y255(255, 'y');
  struct Case {
    const char* name;
    std::string bytes;
    // The cut at 255 counts characters in a UTF-8 line and bytes in any other. 200 letters and 55
    // two-byte accents make 255 characters in 310 bytes. After a leading \x82 the line is CP437,
    // so 255 bytes are kept: that byte and 127 accents of two bytes. Only the part up to the cut
    // decides which it is, so a bad byte after it changes nothing.
    std::vector<std::string> lines;
  };
  // clang-format off
  const Case cases[] = {
      {"CR LF", "a\r\nb\r\n", {"a", "b"}},
      {"LF alone and no end after the last", "a\nb", {"a", "b"}},
      {"CR alone", "a\rb\r", {"a", "b"}},
      {"CR CR LF is an empty line more", "a\r\r\nb", {"a", "", "b"}},
      {"LF CR is two ends", "a\n\rb", {"a", "", "b"}},
      {"an empty line", "\r\n", {""}},
      {"no bytes", "", {}},
      {"Ctrl-Z ends the text", "a\x1a\r\nb", {"a"}},
      {"Ctrl-Z first", "\x1a" "a", {}},
      {"NUL is a character", std::string("a\0b\r\n", 5), {std::string("a\0b", 3)}},
      {"300 ASCII characters", std::string(300, 'x'), {std::string(255, 'x')}},
      {"300 CP437 accents", std::string(300, '\x82'), {std::string(255, '\x82')}},
      {"300 UTF-8 characters of two bytes", repeatedText("é", 300), {repeatedText("é", 255)}},
      {"of three bytes", repeatedText("€", 300), {repeatedText("€", 255)}},
      {"of four bytes", repeatedText("\U0001D11E", 300) + "\nz", {repeatedText("\U0001D11E", 255), "z"}},
      {"UTF-8 up to the cut, a CP437 byte after it", std::string(200, 'a') + repeatedText("é", 60) + "\x82",
       {std::string(200, 'a') + repeatedText("é", 55)}},
      {"a CP437 byte before the cut", "\x82" + repeatedText("é", 300), {("\x82" + repeatedText("é", 300)).substr(0, 255)}},
      {"an overlong form before the cut", "\xC0\xAF" + repeatedText("é", 300), {("\xC0\xAF" + repeatedText("é", 300)).substr(0, 255)}},
      {"a line across a block", std::string(Block + 10, 'y') + "\r\nz", {y255, "z"}},
      {"CR at the end of a block, LF in the next", std::string(Block - 1, 'y') + "\r\nz", {y255, "z"}},
      {"CR at the end of a block, a line in the next", std::string(Block - 1, 'y') + "\rz", {y255, "z"}},
      {"LF first in a block after a whole line", std::string(Block - 2, 'y') + "\r\n\nz", {y255, "", "z"}},
      {"Ctrl-Z in the second block", std::string(Block + 5, 'y') + "\r\na\x1a" "b", {y255, "a"}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    EXPECT_EQ(linesOf(c.bytes), c.lines);
  }
}

TEST(TextFileReader, aMissingFileIsNoneOrAnErrorAndOtherKindsAreErrors) {
  test::TempDir dir;
  // With IsNoFile a missing file does not throw; the reader is made and found() tells.
  const TextFileReader none(Here, "KAVO.DAT", TextFileReader::Missing::IsNoFile);
  EXPECT_FALSE(none.found());
  // clang-format off
  const struct {
    const char* name;
    // An ordinary open of a FIFO for reading blocks until a writer comes, so a reader that waited
    // would hang this test.
    std::function<void()> make;
    int code;
  } cases[] = {
      {"missing", [] {}, DosError::FileNotFound},
      {"a FIFO, which is not waited for", [] { ::mkfifo("KAVO.DAT", 0644); }, DosError::AccessDenied},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir inner;
    c.make();
    for (const auto missing :
         {TextFileReader::Missing::IsAnError, TextFileReader::Missing::IsNoFile}) {
      // This pair does not throw and is checked at the top of the test. The FIFO is an error in
      // both modes.
      if (c.code == DosError::FileNotFound && missing == TextFileReader::Missing::IsNoFile)
        continue;
      try {
        const TextFileReader reader(Here, "kavo.dat", missing);
        ADD_FAILURE() << "opened";
      } catch (const RuntimeError& e) {
        EXPECT_EQ(e.code, c.code);
        // The entry on disk is in capitals, yet the error gives the name as it was asked for.
        EXPECT_EQ(e.place, "kavo.dat");
      }
    }
  }
}

// A directory is treated as a missing file under IsNoFile, where a FIFO still throws. Under
// IsAnError its code is AccessDenied, not FileNotFound.
TEST(TextFileReader, aDirectoryIsNoFileOrAnError) {
  test::TempDir dir;
  ::mkdir("KAVO.DAT", 0755);
  EXPECT_FALSE(TextFileReader(Here, "kavo.dat", TextFileReader::Missing::IsNoFile).found());
  try {
    const TextFileReader reader(Here, "kavo.dat", TextFileReader::Missing::IsAnError);
    ADD_FAILURE() << "opened";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code, DosError::AccessDenied);
  }
}

// The choice is made for the whole line: one invalid sequence anywhere and all its bytes come back
// unchanged as CP437, even the valid accents before it. Valid UTF-8 is converted, so \xC3\xA9
// becomes the single byte \x82. A character CP437 lacks becomes a look-alike, which may be longer
// (œ gives oe), or a question mark.
TEST(LineText, aValidUtf8LineIsReadAsUtf8AndAnyOtherAsCp437) {
  struct Case {
    const char* name;
    std::string line;
    std::string text;  // CP437
  };
  // clang-format off
  const Case cases[] = {
      {"ASCII", "PAUSE=OUI", "PAUSE=OUI"},
      {"UTF-8 accents", "24/12/26;Réveillon de Noël", cp437("24/12/26;Réveillon de Noël")},
      {"CP437 accents", "R\x82veillon de No\x89l", "R\x82veillon de No\x89l"},
      {"UTF-8 capitals that CP437 has", "Ça, Éric", "\x80" "a, \x90ric"},
      {"capitals it lacks", "ÎLE À Ô", "ILE A O"},
      {"œ", "ma sœur", "ma soeur"},
      {"typographic apostrophe", "l’œuvre", "l'oeuvre"},
      {"euro", "5 €", "5 EUR"},
      {"quotes and dashes", "“a” – b … c", "\"a\" - b ... c"},
      {"no look-alike: shown as missing", "a\u4E2Db", "a?b"},
      {"UTF-8 then a CP437 byte: CP437", "é\x82", "é\x82"},
      {"an overlong form is no UTF-8", "\xC0\xAF", "\xC0\xAF"},
      {"a surrogate is no UTF-8", "\xED\xA0\x80", "\xED\xA0\x80"},
      {"UTF-8 accents and an overlong form: CP437", "No\xC3\xABl \xC0\xAF", "No\xC3\xABl \xC0\xAF"},
      {"U+10FFFF is UTF-8 (no look-alike: shown as missing)", "a\xF4\x8F\xBF\xBF" "b", "a?b"},
      {"U+110000 is no UTF-8", "\xC3\xA9\xF4\x90\x80\x80", "\xC3\xA9\xF4\x90\x80\x80"},
      {"a sequence cut short is no UTF-8", "a\xE2\x82", "a\xE2\x82"},
      {"CP437 box drawing that looks like UTF-8 is read as UTF-8", "\xC3\xA9", "\x82"},
      {"a long CP437 line is cut at 255", std::string(300, '\xC4'), std::string(255, '\xC4')},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // New for each case, so no text of an earlier line can pass for a result.
    std::string storage;
    EXPECT_EQ(lineText(c.line, storage), c.text);
  }
}

// Files that exist are the same when the names lead to one file, whatever the path, link or case.
// When neither exists, the names are the same if they would be one entry of one directory, so
// kavo.bak matches KAVO.BAK but not sub/KAVO.BAK.
TEST(SameFile, comparesFilesThroughLinksAndNamesInAnyCase) {
  struct Case {
    const char* name;
    const char* other;
    bool same;
  };
  // clang-format off
  const Case cases[] = {
      {"KAVO.DAT", "KAVO.DAT", true},
      {"kavo.dat", "KAVO.DAT", true},
      {"./Kavo.Dat", "KAVO.DAT", true},
      {"sub/../KAVO.DAT", "KAVO.DAT", true},
      {"LINK.TXT", "KAVO.DAT", true},
      {"LINKS.TXT", "KAVO.DAT", true},
      {"HARD.TXT", "KAVO.DAT", true},
      {"KAVO.BAK", "KAVO.DAT", false},
      {"RAPPORT.TXT", "KAVO.DAT", false},
      {"sub/KAVO.DAT", "KAVO.DAT", false},
      {"kavo.bak", "KAVO.BAK", true},  // neither there: one entry of one directory
      {"./Kavo.Bak", "KAVO.BAK", true},
      {"sub/KAVO.BAK", "KAVO.BAK", false},
      {"new.bak", "KAVO.BAK", false},
      {"RAPPORT.TXT", "new.txt", false},
  };
  // clang-format on
  test::TempDir dir;
  writeBytes("KAVO.DAT", "a\r\n");
  writeBytes("KAVO.BAK", "b\r\n");
  writeBytes("RAPPORT.TXT", "c\r\n");
  ::mkdir("sub", 0755);
  // The same bytes as KAVO.DAT on purpose: equal content does not make two names one file.
  writeBytes("sub/KAVO.DAT", "a\r\n");
  ASSERT_EQ(::symlink("KAVO.DAT", "LINK.TXT"), 0);
  ASSERT_EQ(::symlink("LINK.TXT", "LINKS.TXT"), 0);
  // A hard link is no link to follow but a second name of the same inode, so comparing resolved
  // paths would not find it.
  ASSERT_EQ(::link("KAVO.DAT", "HARD.TXT"), 0);
  ::unlink("KAVO.BAK");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " / " + c.other);
    EXPECT_EQ(detail::sameFile(Here, c.name, c.other), c.same);
    // The answer may not depend on the order, also when just one of the two exists.
    EXPECT_EQ(detail::sameFile(Here, c.other, c.name), c.same);
  }
}

// The entries of the current directory, sorted.
std::vector<std::string> entries(const std::string& directory = ".") {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(directory))
    names.push_back(e.path().filename().string());
  // The directory gives its entries in no fixed order, and the tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FileReplacement, writesThroughLinksAndKeepsTheMode) {
  test::TempDir dir;
  ::mkdir("store", 0755);
  writeBytes("store/real.dat", "old\r\n");
  ::chmod("store/real.dat", 0640);
  ASSERT_EQ(::symlink("store/real.dat", "KAVO.DAT"), 0);
  struct stat like {};
  // stat follows the link, so like holds the mode 0640 of the real file and not that of the link.
  ASSERT_EQ(::stat("KAVO.DAT", &like), 0);
  {
    FileReplacement kept(Here, "KAVO.DAT", &like);
    kept.writeLine("new");
    // real.dat and the temporary file. A rename cannot cross file systems, and the directory of
    // the link may lie on another one than its target.
    EXPECT_EQ(entries("store").size(), 2u)
        << "the temporary file is in the link's target directory";
    // Until this call the new text is only in the temporary file; without it the old content would
    // stay, as the next test shows.
    kept.commit();
  }
  EXPECT_EQ(readBytes("store/real.dat"), "new\r\n");
  struct stat st {};
  ASSERT_EQ(::lstat("KAVO.DAT", &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays";
  ASSERT_EQ(::stat("store/real.dat", &st), 0);
  // The mask drops the bits for the kind of file and keeps the permissions with the set-ID and
  // sticky bits.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(entries("store"), std::vector<std::string>{"real.dat"});
}

TEST(FileReplacement, aReplacementNotCommittedLeavesNothing) {
  test::TempDir dir;
  writeBytes("KAVO.DAT", "old\r\n");
  {
    // Leaving the block without commit() has to remove the temporary file and leave KAVO.DAT
    // untouched, even after 204,800 bytes were written. The null pointer means that no file's mode
    // is passed on.
    FileReplacement dropped(Here, "KAVO.DAT", nullptr);
    dropped.write(std::string(200 * 1024, 'x'));
  }
  EXPECT_EQ(readBytes("KAVO.DAT"), "old\r\n");
  EXPECT_EQ(entries(), std::vector<std::string>{"KAVO.DAT"});
}

// A name qualifies only as .kavo-tmp, a process number and exactly six letters or digits, joined
// by dots. Even then the file goes only if that process is not running and nobody holds a lock on
// it.
TEST(RemoveLeftoverTemporaryFiles, removesOnlyTheProgramsOwnUnlockedFiles) {
  test::TempDir dir;
  // 99999999 is past the kernel's largest PID: no process has it. The user's own names, a
  // running writer's (this process, PID 1) and a locked file stay.
  const std::string self = std::to_string(::getpid());
  const std::vector<std::string> removed = {".kavo-tmp.99999999.AbC123",
                                            ".kavo-tmp.99999998.000000"};
  // Most of these miss the pattern by one detail: AbC12 has five characters, AbC1234 seven, Ab_123
  // an underscore, and one has no process number. Loosening the pattern would delete files of the
  // user.
  const std::vector<std::string> kept = {".kavo-AbC123",
                                         ".kavo-backup",
                                         ".kavo-agenda",
                                         ".kavo-tmp.99999999.AbC12",
                                         ".kavo-tmp.99999999.AbC1234",
                                         ".kavo-tmp.99999999.Ab_123",
                                         ".kavo-tmp..AbC123",
                                         ".kavo-tmp.1.AbC123",
                                         ".kavo-tmp." + self + ".AbC123",
                                         "kavo-tmp.99999999.AbC123",
                                         ".kavo-tmp.99999997.LOCKED",
                                         "KAVO.DAT"};
  for (const auto& name : removed) writeBytes(name, "x");
  for (const auto& name : kept) writeBytes(name, "x");
  ::mkdir(".kavo-tmp.99999996.DIR123", 0755);
  // A file that a running change is writing holds its lock.
  const int held = ::open(".kavo-tmp.99999997.LOCKED", O_RDONLY);
  // The lock is on an open file of this same process, and still counts as held for any other open
  // of it.
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  removeLeftoverTemporaryFiles(Here, "KAVO.DAT");
  ::close(held);
  std::vector<std::string> expected = kept;
  // A directory stays even though its name fits and its process does not exist. It is added here
  // because the names in kept are all made as regular files.
  expected.push_back(".kavo-tmp.99999996.DIR123");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(entries(), expected);
}

TEST(WriteTextFile, linesEndInCrLfOrLfAndTheFormerContentGoes) {
  test::TempDir dir;
  // Longer than either new text, so a write that did not cut the file first would leave old bytes
  // at the end.
  writeBytes("R.TXT", "a much longer former report\r\nof two lines\r\n");
  writeTextFile(Here, "R.TXT", {"a", "", "b"}, {}, LineEnd::Lf);
  EXPECT_EQ(readBytes("R.TXT"), "a\n\nb\n");
  // The lower-case name must reach the existing R.TXT and not make a second file. CR LF is the
  // default line end.
  writeTextFile(Here, "r.txt", {"a", "", "b"});
  EXPECT_EQ(readBytes("R.TXT"), "a\r\n\r\nb\r\n");
}

// An ordinary open of a FIFO for writing blocks until someone reads. Here the call has to fail at
// once with DriveNotReady, and it succeeds as soon as a read end is open.
TEST(WriteTextFile, devicesAndFifosAreWrittenWithoutWaiting) {
  test::TempDir dir;
  writeTextFile(Here, "/dev/null", {"a", "b"});
  ASSERT_EQ(::mkfifo("PIPE", 0644), 0);
  try {
    writeTextFile(Here, "PIPE", {"a"});
    ADD_FAILURE() << "written to a FIFO without a reader";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code, DosError::DriveNotReady);
    EXPECT_EQ(e.place, "PIPE");
  }
  // O_NONBLOCK lets the read end open while there is no writer. It must be open before the write
  // and stay open until the bytes are read.
  const int reader = ::open("PIPE", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  writeTextFile(Here, "pipe", {"a", "b"});
  // Zeroed and longer than the six bytes expected, so the text ends in a NUL when it is made a
  // string below.
  char bytes[16] = {};
  EXPECT_EQ(::read(reader, bytes, sizeof bytes), 6);
  EXPECT_EQ(std::string(bytes), "a\r\nb\r\n");
  ::close(reader);
}

// Printable characters in valid UTF-8 are shown as they are; control characters and bytes that are
// not valid UTF-8 become \x and two hex digits. \xC2\x9B is valid UTF-8 but encodes the control
// character U+009B, so both its bytes are escaped. Without this a file name could send commands to
// the terminal.
TEST(RuntimeErrorText, namesAreShownWithTheirControlCharactersEscaped) {
  struct Case {
    std::string place;
    std::string shown;
  };
  // clang-format off
  const Case cases[] = {
      {"KAVO.DAT", "KAVO.DAT"},
      {"\x1b[2J", "\\x1b[2J"},
      {"a\tb\r", "a\\x09b\\x0d"},
      {"\x7f", "\\x7f"},
      {"été.txt", "été.txt"},
      {"\x82t\x82", "\\x82t\\x82"},
      {"\xC2\x9B" "1m", "\\xc2\\x9b1m"},
      {"\xE2\x82", "\\xe2\\x82"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    // The code is padded to three digits: PathNotFound, 3, is shown as 003.
    EXPECT_EQ(runtimeErrorText({DosError::PathNotFound, c.place}),
              "Runtime error 003 at " + c.shown + ".");
  }
}

TEST(DosFiles, fileExistsIgnoresCaseAndRefusesDirectories) {
  test::TempDir dir;
  test::writeBytes("kavo.dat", "PAUSE=OUI\r\n");
  EXPECT_TRUE(fileExists(Here, "KAVO.DAT"));
  EXPECT_TRUE(fileExists(Here, "kavo.dat"));
  EXPECT_EQ(test::readBytes("kavo.dat"), "PAUSE=OUI\r\n");
  EXPECT_FALSE(fileExists(Here, "missing.txt"));
  // A missing directory in the path gives false as well, not an error.
  EXPECT_FALSE(fileExists(Here, "nodir/kavo.dat"));
  ASSERT_EQ(::mkdir("adir", 0755), 0);
  EXPECT_FALSE(fileExists(Here, "adir"));
  EXPECT_FALSE(fileExists(Here, ""));
}
// The lock file gives read and write to the owner, and to the group or the others only where they
// may write the data file. So 0664 gives 0660, while 0640 gives 0600 because its group may only
// read. Someone with read access alone could otherwise hold the lock and stop every change.
TEST(ChangeLock, onlyThoseWhoMayWriteTheFileCanOpenItsLockFile) {
  const struct {
    mode_t file;
    mode_t lock;
  } cases[] = {{0644, 0600}, {0664, 0660}, {0666, 0666}, {0640, 0600}, {0620, 0660}};
  for (const auto& c : cases) {
    // The mode is printed in decimal: a failure for 0644 shows 420.
    SCOPED_TRACE(c.file);
    test::TempDir dir;
    writeBytes("KAVO.DAT", "SON=1\r\n");
    ::chmod("KAVO.DAT", c.file);
    {
      const ChangeLock lock(Here, "KAVO.DAT", {});
      struct stat st {};
      ASSERT_EQ(::lstat("KAVO.LCK", &st), 0);
      // Under a common umask of 022, asking open for 0660 would give 0640, so the exact mode has
      // to be set apart from the creation.
      EXPECT_EQ(st.st_mode & 07777, c.lock);
    }
    EXPECT_FALSE(test::exists("KAVO.LCK")) << "removed when the change is done";
  }
}

TEST(ChangeLock, waitsForAHolderAndTellsOfTheWait) {
  test::TempDir dir;
  writeBytes("KAVO.DAT", "SON=1\r\n");
  int holder = ::open("KAVO.LCK", O_WRONLY | O_CREAT, 0600);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  std::vector<bool> told;
  // The holder lets go as soon as the wait is told: the lock is had at the next try.
  const LockWait wait{[&](bool waiting) {
                        told.push_back(waiting);
                        if (waiting) ::close(holder);
                      },
                      60000};
  { const ChangeLock lock(Here, "KAVO.DAT", wait); }
  // The parentheses keep the comma in the braces from splitting the macro's arguments.
  EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

// Such a file may serve as the lock, but it is not removed afterwards as an empty lock file is:
// its bytes show that it belongs to the user.
TEST(ChangeLock, aFileOfThatNameThatHoldsBytesStays) {
  test::TempDir dir;
  writeBytes("KAVO.DAT", "SON=1\r\n");
  writeBytes("KAVO.LCK", "my own notes\n");
  { const ChangeLock lock(Here, "KAVO.DAT", {}); }
  EXPECT_EQ(readBytes("KAVO.LCK"), "my own notes\n");
}

TEST(ChangeLock, givesUpAfterItsLimitWithCode5) {
  test::TempDir dir;
  writeBytes("KAVO.DAT", "SON=1\r\n");
  const int holder = ::open("KAVO.LCK", O_WRONLY | O_CREAT, 0600);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  int told = 0;
  try {
    // No clock is given here, so the 100 ms are really waited, unlike in the test that moves its
    // own clock.
    const ChangeLock lock(Here, "KAVO.DAT", LockWait{[&](bool) { ++told; }, 100});
    ADD_FAILURE() << "locked while another holds the lock";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code, DosError::AccessDenied);
    EXPECT_EQ(e.place, "KAVO.DAT");
  }
  // The call with false means that the lock was had, so a wait that fails has to end without it.
  EXPECT_EQ(told, 1) << "told once, and never that the lock was had";
  EXPECT_TRUE(test::exists("KAVO.LCK")) << "the holder's lock file stays";
  ::close(holder);
}

TEST(TextFileReader, aFileThatGrowsIsReadToWhereItStoodWhenOpened) {
  test::TempDir dir;
  writeBytes("KAVO.DAT", "A\r\nB\r\n");
  TextFileReader reader(Here, "KAVO.DAT", TextFileReader::Missing::IsAnError);
  // Appending changes the very file the reader has open, so the new line is really there for it to
  // find.
  const int appender = ::open("KAVO.DAT", O_WRONLY | O_APPEND);
  ASSERT_GE(appender, 0);
  ASSERT_EQ(::write(appender, "C\r\n", 3), 3);
  ::close(appender);
  std::vector<std::string> lines;
  std::string line;
  while (reader.nextLine(line)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"A", "B"}));
  // A, CR, LF, B, CR, LF are bytes 0 to 5, so the text ends at 6. The C appended at that place is
  // past the end, and byteAt(6) gives 0 instead of it.
  EXPECT_EQ(reader.textEnd(), 6);
  EXPECT_EQ(reader.byteAt(6), 0);
}

TEST(TextFileReader, theEndBeforeACtrlZIsNoLineAndTheLastLineKeepsItsPlace) {
  test::TempDir dir;
  // The literal is in two parts because a hex escape takes every hex digit after it: joined, the a
  // and f of the word would become part of \x1a.
  writeBytes("KAVO.DAT",
             "AB\r\n\x1a"
             "after");
  TextFileReader reader(Here, "KAVO.DAT", TextFileReader::Missing::IsAnError);
  std::string line;
  ASSERT_TRUE(reader.nextLine(line));
  EXPECT_FALSE(reader.nextLine(line));
  // The failed call leaves the place of the last line as it was: AB starts at 0, its content ends
  // at 2, and the Ctrl-Z is byte 4, after CR LF.
  EXPECT_EQ(reader.lineStart(), 0);
  EXPECT_EQ(reader.lineContentEnd(), 2);
  EXPECT_EQ(reader.textEnd(), 4);
}

TEST(TextFileReader, aByteOrderMarkIsNoPartOfTheFirstLineAndEachLineKnowsItsPlace) {
  test::TempDir dir;
  writeBytes("KAVO.DAT",
             "\xEF\xBB\xBF"
             "FICHIER=OUT.TXT\r\n" +
                 std::string(300, 'x') +
                 "\rLAT=2\x1a"
                 "tail");
  TextFileReader reader(Here, "KAVO.DAT", TextFileReader::Missing::IsAnError);
  std::string line;
  ASSERT_TRUE(reader.nextLine(line));
  EXPECT_EQ(line, "FICHIER=OUT.TXT");
  EXPECT_EQ(reader.lineStart(), 3);
  EXPECT_EQ(reader.lineContentEnd(), 18);
  ASSERT_TRUE(reader.nextLine(line));
  EXPECT_EQ(line, std::string(255, 'x'));
  EXPECT_EQ(reader.lineStart(), 20);
  EXPECT_EQ(reader.lineContentEnd(), 320) << "the whole line, not its cut";
  ASSERT_TRUE(reader.nextLine(line));
  EXPECT_EQ(line, "LAT=2");
  EXPECT_FALSE(reader.nextLine(line));
  EXPECT_EQ(reader.textEnd(), 326) << "at the Ctrl-Z";
}

// Names with control characters are refused with PathNotFound before any file is made. The nine
// bytes of the first name include the NUL: passed on as a C string it would end there and open
// KAVO.DAT itself.
TEST(WriteTextFile, refusesControlCharactersOtherKindsOfFileAndTheFilesItMustNotWrite) {
  test::TempDir dir;
  writeBytes("KAVO.DAT", "SON=1\r\n");
  ASSERT_EQ(::symlink("KAVO.DAT", "LIEN.TXT"), 0);
  const struct {
    std::string name;
    int code;
  } cases[] = {
      {std::string("KAVO.DAT\0", 9), DosError::PathNotFound},
      {"\x1b[2J.TXT", DosError::PathNotFound},
      {"A\x7f.TXT", DosError::PathNotFound},
      {"\xC2\x9B"
       "1m.TXT",
       DosError::PathNotFound},
      {"LIEN.TXT", DosError::AccessDenied},  // the file opened is KAVO.DAT
  };
  for (const auto& c : cases) {
    // The names hold control characters, so they are printed escaped.
    SCOPED_TRACE(testing::PrintToString(c.name));
    try {
      // The list holds the files that must not be written. LIEN.TXT is not in it, but leads to
      // KAVO.DAT, so the check has to look at the file reached and not at the name.
      writeTextFile(Here, c.name, {"report"}, {"KAVO.DAT", "KAVO.BAK"});
      ADD_FAILURE() << "written";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.code, c.code);
      EXPECT_EQ(e.place, c.name);
    }
    // The refusal has to come before the file is emptied, or the error would arrive with the
    // content already lost.
    EXPECT_EQ(readBytes("KAVO.DAT"), "SON=1\r\n");
  }
  EXPECT_EQ(otherEntries({"KAVO.DAT", "LIEN.TXT"}), 0) << "no file made";
}

TEST(TrustedPathOf, followsOnlyLinksOfTheUserOrOfRoot) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "links of another user are made by root";
  }
  test::TempDir dir;
  ::mkdir("store", 0755);
  writeBytes("store/real.dat", "x");
  const struct {
    const char* name;
    const char* target;
    // Whether the link is given to another user; what it points to keeps its owner.
    bool othersLink;
    bool followed;
  } cases[] = {
      {"OWN.DAT", "store/real.dat", false, true},
      {"OTHER.DAT", "store/real.dat", true, false},
      {"OTHERDIR", "store", true, false},
      {"OWNDIR", "store", false, true},
  };
  // The links are all made before the first is tried, side by side in one directory.
  for (const auto& c : cases) {
    ASSERT_EQ(::symlink(c.target, c.name), 0);
    if (c.othersLink) {
      // lchown changes the link itself, where chown would follow it and change the target.
      ASSERT_EQ(::lchown(c.name, 65534, 65534), 0);
    }
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Through a link to a directory the path stands; a link to the file is followed to it.
    const bool throughDirectory = std::string(c.target) == "store";
    const std::string name = std::string(c.name) + (throughDirectory ? "/real.dat" : "");
    try {
      EXPECT_EQ(trustedPathOf(Here, name), throughDirectory ? name : "store/real.dat");
      // Reached only when the call returned, as the check in the handler is only when it threw.
      // Together they fail a case that goes the wrong way in either direction.
      EXPECT_TRUE(c.followed) << "followed";
    } catch (const RuntimeError& e) {
      EXPECT_FALSE(c.followed) << "refused";
      EXPECT_EQ(e.code, DosError::AccessDenied);
      EXPECT_EQ(e.place, name);
    }
  }
}

}  // namespace
}  // namespace kavo
