/*
 * Checks which user a process started by root should act as for a given folder, and that taking
 * this identity really changes its rights. folderOwnerOf looks for an owner other than root along
 * a path, ownerToActAs adds the settings file's owner when the folder gives none, and actAsUser
 * takes the owner found. The tests build trees of root's and the user's files and links, which
 * needs root, so they are skipped for anyone else.
 */
#include "files/folder_owner.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "support/temp_dir.h"

namespace kavo {
namespace {

constexpr uid_t User = 54321;  // no user of the machine: the owner of the test's own files
constexpr gid_t Group = 54322;

TEST(FolderOwnerOf, theFirstDirectoryOrLinkOnTheWayThatIsNotRoots) {
  if (::geteuid() != 0) GTEST_SKIP() << "files of another user are made by root";
  test::TempDir dir;
  ASSERT_EQ(::mkdir("roots", 0755), 0);
  ASSERT_EQ(::mkdir("roots/inner", 0755), 0);
  ASSERT_EQ(::mkdir("users", 0755), 0);
  ASSERT_EQ(::mkdir("users/roots", 0755), 0);
  // chown follows links while lchown, used below on users-link, changes the link itself; with
  // chown there, root's own folder would become the user's.
  ASSERT_EQ(::chown("users", User, Group), 0);
  ASSERT_EQ(::symlink("roots", "users-link"), 0);  // a link of the user's to root's folder
  ASSERT_EQ(::lchown("users-link", User, Group), 0);
  ASSERT_EQ(::symlink("users/roots", "roots-link"), 0);  // root's link through the user's folder
  const std::string here = dir.path();
  // Paths are walked from their start: users/roots belongs to root but is reached through the
  // user's folder, so the answer is User. roots-link is root's, yet its target passes through
  // users, and the same holds with ".." after it. A path that does not exist gives no owner.
  const struct {
    std::string path;
    std::optional<uid_t> owner;
  } cases[] = {
      {"roots/inner", std::nullopt},
      {here + "/roots", std::nullopt},
      {"users", User},
      {"users/roots", User},
      {"users-link", User},
      {"roots-link", User},
      {"roots-link/..", User},
      {"missing/x", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const std::optional<FileOwner> owner = folderOwnerOf(c.path);
    // An ASSERT, because the lines below dereference both optionals once one of them holds a
    // value.
    ASSERT_EQ(owner.has_value(), c.owner.has_value());
    if (owner) {
      EXPECT_EQ(owner->user, *c.owner);
      EXPECT_EQ(owner->group, Group);
    }
  }
  // The current directory counts itself.
  ASSERT_EQ(::chdir("users"), 0);
  const std::optional<FileOwner> owner = folderOwnerOf(".");
  ASSERT_TRUE(owner);
  EXPECT_EQ(owner->user, User);
}

TEST(OwnerToActAs, theFoldersOwnerElseTheOwnerOfTheSettingsFileFoundInAnyCase) {
  if (::geteuid() != 0) GTEST_SKIP() << "files of another user are made by root";
  test::TempDir dir;
  // Makes a folder of root's, with a settings file in it unless the file name is empty; usersFile
  // hands over the file alone, never the folder.
  const auto folder = [](const std::string& name, const std::string& file, bool usersFile) {
    EXPECT_EQ(::mkdir(name.c_str(), 0755), 0);
    if (file.empty()) return;
    test::writeBytes(name + "/" + file, "PAUSE=NON\r\n");
    if (usersFile) {
      EXPECT_EQ(::chown((name + "/" + file).c_str(), User, Group), 0);
    }
  };
  folder("none", "", false);
  folder("roots-file", "KAVO.DAT", false);
  folder("users-file", "KAVO.DAT", true);
  folder("lower-case", "kavo.dat", true);
  folder("exact-first", "KAVO.DAT", false);  // the exact name is the one the program reads
  test::writeBytes("exact-first/kavo.dat", "");
  ASSERT_EQ(::chown("exact-first/kavo.dat", User, Group), 0);
  folder("users-folder", "KAVO.DAT", false);
  ASSERT_EQ(::chown("users-folder", User, Group), 0);
  folder("users-link", "", false);  // the user's link to root's file
  test::writeBytes("roots.dat", "");
  // A relative target is resolved from the link's own directory, so "../roots.dat" means the file
  // beside users-link, not one above the test's directory.
  ASSERT_EQ(::symlink("../roots.dat", "users-link/KAVO.DAT"), 0);
  ASSERT_EQ(::lchown("users-link/KAVO.DAT", User, Group), 0);
  folder("roots-link", "", false);  // root's link to the user's file
  ASSERT_EQ(::symlink("../users-file/KAVO.DAT", "roots-link/KAVO.DAT"), 0);
  const struct {
    std::string folder;
    std::optional<uid_t> owner;
  } cases[] = {
      {"none", std::nullopt}, {"roots-file", std::nullopt},  {"users-file", User},
      {"lower-case", User},   {"exact-first", std::nullopt}, {"users-folder", User},
      {"users-link", User},   {"roots-link", User},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    const std::optional<FileOwner> owner = ownerToActAs(c.folder, "KAVO.DAT");
    ASSERT_EQ(owner.has_value(), c.owner.has_value());
    if (owner) {
      EXPECT_EQ(owner->user, *c.owner);
    }
  }
}

TEST(ActAsUser, theFileCallsHaveTheUsersRightsAndMakeTheUsersFiles) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root takes another user's identity";
  test::TempDir dir;
  // The test's directory is root's: without write permission for others the child could not create
  // "made" after giving up root's rights.
  ASSERT_EQ(::chmod(".", 0777), 0);
  test::writeBytes("roots", "secret\n");
  ASSERT_EQ(::chmod("roots", 0600), 0);
  // In a child: the identity stays with the process that took it.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Each check that fails sets its own bit, and the sum becomes the exit status: 6 means that
    // root's file was not refused as expected (2) and no file could be made (4). The parent
    // reports them, as the child leaves by _exit.
    int failures = 0;
    if (!actAsUser(FileOwner{User, Group})) failures |= 1;
    // Only a refusal for lack of rights passes: an open that fails for another reason, such as a
    // missing file, sets the bit as well.
    if (::open("roots", O_RDONLY) >= 0 || errno != EACCES) failures |= 2;
    const int made = ::open("made", O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (made < 0) failures |= 4;
    ::_exit(failures);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status) & 1, 0) << "the identity was not taken";
  EXPECT_EQ(WEXITSTATUS(status) & 2, 0) << "root's file was opened";
  EXPECT_EQ(WEXITSTATUS(status) & 4, 0) << "no file could be made";
  struct stat st {};
  ASSERT_EQ(::stat("made", &st), 0);
  EXPECT_EQ(st.st_uid, User);
  EXPECT_EQ(st.st_gid, Group);
}

}  // namespace
}  // namespace kavo
