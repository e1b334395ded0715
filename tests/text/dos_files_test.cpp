/*
 * Checks that createTextFile writes a new file whole and refuses a name already taken, leaving
 * what is there untouched. The tests use relative names and scan the current directory, so each
 * needs its TempDir built before it touches a file.
 */
#include "text/dos_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "text/program_end.h"
#include "support/temp_dir.h"

namespace kavo {
namespace {

using test::dosLines;
using test::readBytes;
using test::writeBytes;

// Names in the directory beside the expected ones: the temporary files left behind.
int otherEntries(std::initializer_list<std::string> expected) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    // The comparison is exact, case included: with kavo.dat expected, a KAVO.DAT created beside it
    // counts as 1.
    if (std::find(expected.begin(), expected.end(), name) == expected.end()) ++count;
  }
  return count;
}

TEST(CreateTextFile, neverReplacesAnEntryOfThatName) {
  // What is there already under the name (or a name that differs only in case).
  struct Case {
    const char* name;
    void (*make)();
    const char* entry;
  };
  const Case cases[] = {
      {"a regular file", [] { writeBytes("KAVO.DAT", "PAUSE=OUI\r\n14/07/96;Bal\r\n"); }, "KAVO.DAT"},
      {"the name in lower case", [] { writeBytes("kavo.dat", "SON=2\r\n"); }, "kavo.dat"},
      {"a directory", [] { ::mkdir("KAVO.DAT", 0755); }, "KAVO.DAT"},
      {"a link to nowhere", [] { ASSERT_EQ(::symlink("missing", "KAVO.DAT"), 0); }, "KAVO.DAT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    // A failed ASSERT inside make leaves only the lambda; the lstat check below is what stops the
    // test if the entry is missing.
    c.make();
    struct stat before{};
    // lstat looks at the link itself, where stat would follow it and fail on the missing target.
    ASSERT_EQ(::lstat(c.entry, &before), 0);
    const std::string bytes = readBytes(c.entry);
    try {
      createTextFile("KAVO.DAT", {"PAUSE=OUI", "SON=1"});
      ADD_FAILURE() << "created over the existing entry";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.code, DosError::AccessDenied);
      EXPECT_EQ(e.place, "KAVO.DAT");
    }
    struct stat after{};
    ASSERT_EQ(::lstat(c.entry, &after), 0);
    // An unchanged inode shows that the entry was not swapped for another one, which equal bytes
    // alone would not prove.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(readBytes(c.entry), bytes);
    EXPECT_EQ(otherEntries({c.entry}), 0) << "a temporary file was left";
  }
}

TEST(CreateTextFile, writesANewFileWhole) {
  test::TempDir dir;
  createTextFile("KAVO.DAT", {"PAUSE=OUI", "", "LAT="});
  EXPECT_EQ(readBytes("KAVO.DAT"), dosLines({"PAUSE=OUI", "", "LAT="}));
  EXPECT_EQ(otherEntries({"KAVO.DAT"}), 0);
}

}  // namespace
}  // namespace kavo
