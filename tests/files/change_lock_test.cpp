/*
 * Checks how ChangeLock behaves when the lock file KAVO.LCK is held, is an odd kind of entry,
 * belongs to someone else or is swapped. Each test enters a fresh TempDir, writes KAVO.DAT,
 * prepares KAVO.LCK and then constructs the lock. The outcome shows in the RuntimeError thrown or
 * in what remains after the destructor.
 */
#include "files/change_lock.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>

#include "files/program_end.h"
#include "support/temp_dir.h"

namespace kavo {
namespace {

const Folder Here = currentFolder();

using test::writeBytes;

// A lock file held by another open file of this process, as another session holds it.
class HeldLock {
 public:
  // flock belongs to the open file, not the process, so this second open conflicts with
  // ChangeLock's own.
  explicit HeldLock(const char* name) : fd_(::open(name, O_WRONLY | O_CREAT, 0600)) {
    EXPECT_EQ(::flock(fd_, LOCK_EX), 0);
  }
  ~HeldLock() { ::close(fd_); }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;

 private:
  int fd_;
};

TEST(ChangeLock, givesUpAfterTenSecondsByItsClock) {
  test::TempDir dir;
  writeBytes("KAVO.DAT", "SON=1\r\n");
  const HeldLock holder("KAVO.LCK");
  long long nowMs = 5'000'000;  // any start: only the time waited counts
  const long long startMs = nowMs;
  LockWait wait;
  wait.nowMs = [&] { return nowMs; };
  // Time moves only by the pauses asked for, so the ten seconds pass at once and can be checked
  // exactly.
  wait.pauseMs = [&](int ms) { nowMs += ms; };
  long long waitedMs = -1;
  try {
    const ChangeLock lock(Here, "KAVO.DAT", wait);
    ADD_FAILURE() << "locked while another holds the lock";
  } catch (const RuntimeError& e) {
    waitedMs = nowMs - startMs;
    EXPECT_EQ(e.code, DosError::AccessDenied);
    EXPECT_EQ(e.place, "KAVO.DAT");
  }
  // The last try is made at the limit, and none after it.
  EXPECT_EQ(waitedMs, 10'000);
}

TEST(ChangeLock, aNameThatIsNoLockFileIsNamedInTheError) {
  const struct {
    const char* what;
    std::function<void()> make;
  } cases[] = {
      {"a directory", [] { ASSERT_EQ(::mkdir("KAVO.LCK", 0755), 0); }},
      {"a FIFO", [] { ASSERT_EQ(::mkfifo("KAVO.LCK", 0666), 0); }},
      {"a link", [] { ASSERT_EQ(::symlink("KAVO.DAT", "KAVO.LCK"), 0); }},
      {"a socket",
       [] {
         const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::strcpy(address.sun_path, "KAVO.LCK");
         // bind makes the directory entry, which stays after the socket is closed.
         ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         ::close(s);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    writeBytes("KAVO.DAT", "SON=1\r\n");
    c.make();
    try {
      const ChangeLock lock(Here, "KAVO.DAT", {});
      ADD_FAILURE() << "locked";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.code, DosError::AccessDenied);
      // Here the lock file is at fault and is named; a wait that runs out names KAVO.DAT instead.
      EXPECT_EQ(e.place, "KAVO.LCK");
    }
    EXPECT_TRUE(test::exists("KAVO.LCK")) << "left as it is";
  }
}

// Mode 0644 gives the owner of this lock file no right to write KAVO.DAT, so the lock must be had
// although that file is held.
TEST(ChangeLock, aLockFileOfAUserWhoMayNotWriteTheFileHoldsNothingUp) {
  if (::geteuid() != 0) GTEST_SKIP() << "a file of another user is made by root";
  test::TempDir dir;
  writeBytes("KAVO.DAT", "SON=1\r\n");
  ::chmod("KAVO.DAT", 0644);
  const HeldLock holder("KAVO.LCK");
  constexpr uid_t Reader = 54321;  // no user of the machine: neither the owner nor in the group
  // The lock taken above stays held: a change of owner or mode does not release it.
  ASSERT_EQ(::chown("KAVO.LCK", Reader, Reader), 0);
  ASSERT_EQ(::chmod("KAVO.LCK", 0666), 0);
  bool waited = false;
  {
    const ChangeLock lock(Here, "KAVO.DAT", LockWait{[&](bool) { waited = true; }, 60000});
  }
  EXPECT_FALSE(waited);
  EXPECT_TRUE(test::exists("KAVO.LCK")) << "the reader's file stays";
}

TEST(ChangeLock, aLockFileRemovedAndMadeAgainByAnotherIsNotRemovedByTheFormerHolder) {
  test::TempDir dir;
  writeBytes("KAVO.DAT", "SON=1\r\n");
  {
    const ChangeLock lock(Here, "KAVO.DAT", {});
    ASSERT_EQ(::unlink("KAVO.LCK"), 0);
    const int other = ::open("KAVO.LCK", O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(other, 0);
    ::close(other);
  }
  // The destructor may not unlink by name alone: the name now belongs to a different file.
  EXPECT_TRUE(test::exists("KAVO.LCK"));
}

}  // namespace
}  // namespace kavo
