#include "files/change_lock.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "files/file_names.h"
#include "files/file_replacement.h"
#include "files/program_end.h"

namespace kavo {
namespace {

constexpr int RetryMs = 50;

// The lock file's name beside a file's path: its extension replaced by ".LCK".
std::string lockPathOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  const std::size_t stem =
      dot == std::string::npos || (slash != std::string::npos && dot < slash) ? path.size() : dot;
  return path.substr(0, stem) + std::string(LockFileSuffix);
}

// Read and write for each of owner, group and others that may write the file, nothing else.
mode_t lockModeOf(mode_t fileMode) {
  mode_t mode = 0;
  if (fileMode & S_IWUSR) mode |= S_IRUSR | S_IWUSR;
  if (fileMode & S_IWGRP) mode |= S_IRGRP | S_IWGRP;
  if (fileMode & S_IWOTH) mode |= S_IROTH | S_IWOTH;
  return mode;
}

long long monotonicMs() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// A pause that is no sleep of the C library's, so that nothing shortens it.
void pauseMs(int ms) { ::poll(nullptr, 0, ms); }

// True when the user is in the group, as a member or by the group of the user's entry.
bool isInGroup(uid_t user, gid_t group) {
  passwd entry{}, *found = nullptr;
  std::vector<char> buffer(16384);
  if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return false;
  if (entry.pw_gid == group) return true;
  int count = 64;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  if (::getgrouplist(entry.pw_name, entry.pw_gid, groups.data(), &count) < 0) {
    groups.resize(static_cast<std::size_t>(count));
    if (::getgrouplist(entry.pw_name, entry.pw_gid, groups.data(), &count) < 0) return false;
  }
  groups.resize(static_cast<std::size_t>(count));
  return std::find(groups.begin(), groups.end(), group) != groups.end();
}

// True when a lock file of that owner may stand for the changes of the file: root's, the
// user's own, and those of a user whom the file's mode lets write it (no file: nobody else).
bool ownerMayWrite(uid_t owner, const struct stat* file) {
  if (owner == 0 || owner == fileSystemUid()) return true;
  if (!file) return false;
  if (owner == file->st_uid) return true;
  if (isInGroup(owner, file->st_gid)) return (file->st_mode & S_IWGRP) != 0;
  return (file->st_mode & S_IWOTH) != 0;
}

}  // namespace

ChangeLock::ChangeLock(const Folder& folder, std::string_view name, const LockWait& wait)
    : file_(trustedPathOf(folder, name)),
      name_(name),
      path_(lockPathOf(file_)),
      lockName_(lockPathOf(name_)),
      wait_(wait) {
  take();
}

void ChangeLock::confirm() {
  if (fd_ < 0 || namesLockFile()) return;  // unlocked, or still the lock
  release(false);
  take();
}

void ChangeLock::take() {
  const auto now = [&] { return wait_.nowMs ? wait_.nowMs() : monotonicMs(); };
  const long long deadline = now() + wait_.limitMs;
  bool told = false;
  for (;;) {
    const Opened opened = openLockFile();
    if (opened == Opened::NoLock) return;
    if (opened == Opened::Gone) continue;
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
      // The holder before removes the lock file when it is done: a lock on a file no longer
      // under the name locks nothing, and the name is tried again.
      if (namesLockFile()) {
        if (told && wait_.waiting) wait_.waiting(false);
        return;
      }
    } else if (errno == ENOLCK || errno == EOPNOTSUPP || errno == EINVAL) {
      // A file system without locks: the change goes on unlocked, as a single session does.
      release(false);
      return;
    } else if ((errno != EWOULDBLOCK && errno != EINTR) || now() >= deadline) {
      release(false);
      throw RuntimeError{DosError::AccessDenied, name_};
    } else {
      if (!told && wait_.waiting) wait_.waiting(true);
      told = true;
      if (wait_.pauseMs) wait_.pauseMs(RetryMs);
      else pauseMs(RetryMs);
    }
    release(false);
  }
}

ChangeLock::Opened ChangeLock::openLockFile() {
  struct stat fileStatus {};
  const bool fileThere = ::stat(file_.c_str(), &fileStatus) == 0 && S_ISREG(fileStatus.st_mode);
  const int flags = O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
  fd_ = ::open(path_.c_str(), flags | O_CREAT | O_EXCL, 0600);
  if (fd_ >= 0) {
    // A new lock file: the file's owner, group and right to write decide who may lock.
    if (fileThere) {
      if (::fchown(fd_, fileStatus.st_uid, fileStatus.st_gid) != 0) {
        [[maybe_unused]] const int groupOnly =
            ::fchown(fd_, static_cast<uid_t>(-1), fileStatus.st_gid);
      }
      ::fchmod(fd_, lockModeOf(fileStatus.st_mode));
    } else {
      ::fchmod(fd_, lockModeOf(newFileMode()));
    }
    return Opened::Lock;
  }
  if (errno != EEXIST) {
    // Where no file can be made at all, the change fails on its own writes, with their error.
    if (errno == EACCES || errno == EPERM || errno == EROFS || errno == ENOENT ||
        errno == ENOTDIR || errno == ENOSPC || errno == EDQUOT)
      return Opened::NoLock;
    throw RuntimeError{DosError::AccessDenied, name_};
  }
  fd_ = ::open(path_.c_str(), flags);
  struct stat lockStatus {};
  const bool known =
      fd_ >= 0 ? ::fstat(fd_, &lockStatus) == 0 : ::lstat(path_.c_str(), &lockStatus) == 0;
  if (!known) {
    const int err = errno;
    release(false);
    if (err == ENOENT) return Opened::Gone;
    throw RuntimeError{DosError::AccessDenied, lockName_};
  }
  const bool writer = ownerMayWrite(lockStatus.st_uid, fileThere ? &fileStatus : nullptr);
  if (fd_ >= 0 && S_ISREG(lockStatus.st_mode) && writer) return Opened::Lock;
  release(false);
  if (!writer) return Opened::NoLock;
  throw RuntimeError{DosError::AccessDenied, lockName_};
}

bool ChangeLock::namesLockFile() const {
  struct stat held {
  }, named{};
  return ::fstat(fd_, &held) == 0 && ::lstat(path_.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

void ChangeLock::release(bool removeName) {
  if (fd_ < 0) return;
  // The program never writes to a lock file: one that holds bytes is a file of the user's,
  // which serves as the lock but stays. A name that another session's lock file took
  // meanwhile stays too.
  struct stat st {};
  if (removeName && ::fstat(fd_, &st) == 0 && st.st_size == 0 && namesLockFile())
    ::unlink(path_.c_str());
  ::close(fd_);
  fd_ = -1;
}

void ChangeLock::release() { release(true); }

ChangeLock::~ChangeLock() { release(true); }

}  // namespace kavo
