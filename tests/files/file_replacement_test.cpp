/*
 * Replaces KAVO.DAT together with its backup KAVO.BAK in a temporary directory and checks what is
 * left on disk. A Change reads the former file, writes new content into one replacement and copies
 * the former bytes into the other; commitWithBackup then puts both in place. The Change sits in an
 * inner block, so its destructors have run before the directory is listed and a leftover temporary
 * file would be seen. The outcomes are true with both files renewed, false when KAVO.DAT was
 * swapped meanwhile, and RuntimeError when the backup cannot take its name.
 */
#include "files/file_replacement.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "files/dos_files.h"
#include "files/program_end.h"
#include "support/temp_dir.h"

namespace kavo {
namespace {

const Folder Here = currentFolder();

using test::readBytes;
using test::writeBytes;

// KAVO.DAT's new content and its backup, made as a change makes them from the file read.
struct Change {
  // Must stay the first member: members are initialised in the order of declaration, and both
  // replacements below take the address of this reader's status.
  TextFileReader read{Here, "KAVO.DAT", TextFileReader::Missing::IsAnError};
  FileReplacement changed{Here, "KAVO.DAT", &read.status()};
  FileReplacement backup{Here, "KAVO.BAK", &read.status(), FileReplacement::Links::NotFollowed};
  Change() {
    changed.writeLine("NEW");
    read.copyAllBytes(backup);
  }
};

TEST(CommitWithBackup, putsTheNewFileAndTheFormerAsBackupInPlace) {
  test::TempDir dir;
  writeBytes("KAVO.DAT", "OLD\r\n");
  writeBytes("KAVO.BAK", "PRIOR\r\n");
  {
    Change change;
    EXPECT_TRUE(change.changed.commitWithBackup(change.backup, change.read.status()));
  }
  EXPECT_EQ(readBytes("KAVO.DAT"), "NEW\r\n");
  EXPECT_EQ(readBytes("KAVO.BAK"), "OLD\r\n");
  EXPECT_EQ(test::filesIn(), (std::vector<std::string>{"KAVO.BAK", "KAVO.DAT"}));
}

TEST(CommitWithBackup, aFileReplacedSinceItWasReadIsLeftAsItIs) {
  test::TempDir dir;
  writeBytes("KAVO.DAT", "OLD\r\n");
  writeBytes("KAVO.BAK", "PRIOR\r\n");
  {
    Change change;
    // Another session's change, made meanwhile.
    writeBytes("other", "OTHER\r\n");
    // The rename puts another inode under the name KAVO.DAT, so the status taken when the Change
    // was built no longer describes the file found there.
    ASSERT_EQ(::rename("other", "KAVO.DAT"), 0);
    EXPECT_FALSE(change.changed.commitWithBackup(change.backup, change.read.status()));
  }
  EXPECT_EQ(readBytes("KAVO.DAT"), "OTHER\r\n");
  EXPECT_EQ(readBytes("KAVO.BAK"), "PRIOR\r\n");
  EXPECT_EQ(test::filesIn(), (std::vector<std::string>{"KAVO.BAK", "KAVO.DAT"}));
}

TEST(CommitWithBackup, aBackupThatCannotBeRenamedPutsTheFormerFileBack) {
  test::TempDir dir;
  writeBytes("KAVO.DAT", "OLD\r\n");
  ASSERT_EQ(::mkdir("KAVO.BAK", 0755), 0);
  ASSERT_EQ(::mkdir("KAVO.BAK/in", 0755), 0);  // a directory that is not empty takes no rename
  {
    Change change;
    EXPECT_THROW(change.changed.commitWithBackup(change.backup, change.read.status()),
                 RuntimeError);
  }
  EXPECT_EQ(readBytes("KAVO.DAT"), "OLD\r\n");
  EXPECT_EQ(test::filesIn(), (std::vector<std::string>{"KAVO.BAK", "KAVO.DAT"}));
}

// The new KAVO.DAT keeps the former file's attributes, and so does its backup, which is the
// former file: the prior backup's own attributes are not carried on.
TEST(FileReplacement, keepsTheExtendedAttributesOfTheFileItReplacesAndGivesThemToTheBackup) {
  test::TempDir dir;
  writeBytes("KAVO.DAT", "OLD\r\n");
  writeBytes("KAVO.BAK", "PRIOR\r\n");
  const auto set = [](const char* file, const char* name, const std::string& value) {
    return ::setxattr(file, name, value.data(), value.size(), 0) == 0;
  };
  if (!set("KAVO.DAT", "user.kavo", "agenda"))
    GTEST_SKIP() << "no user attributes on this file system (" << errno << ")";
  // The prior backup gets the same attribute with another value, and below one of its own: after
  // the commit the first must read "agenda" and the second must be gone.
  ASSERT_TRUE(set("KAVO.BAK", "user.kavo", "prior"));
  ASSERT_TRUE(set("KAVO.BAK", "user.prior", "only"));
  {
    Change change;
    ASSERT_TRUE(change.changed.commitWithBackup(change.backup, change.read.status()));
  }
  ASSERT_EQ(readBytes("KAVO.BAK"), "OLD\r\n");
  for (const char* file : {"KAVO.DAT", "KAVO.BAK"}) {
    SCOPED_TRACE(file);
    std::string value(16, '\0');
    // The call returns the value's length without a final NUL, so the 16-byte buffer is cut to the
    // 6 bytes of "agenda" before the comparison.
    const ssize_t n = ::getxattr(file, "user.kavo", value.data(), value.size());
    ASSERT_GE(n, 0) << "the attribute is lost";
    value.resize(static_cast<std::size_t>(n));
    EXPECT_EQ(value, "agenda");
  }
  // With a null buffer of size 0 the call only asks for the length; a negative result means that
  // the attribute is not there.
  EXPECT_LT(::getxattr("KAVO.BAK", "user.prior", nullptr, 0), 0) << "the prior backup's attribute";
}

}  // namespace
}  // namespace kavo
