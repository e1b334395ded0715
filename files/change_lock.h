// The lock that makes the changes of a file, made at once by several sessions, one after the
// other. It is a lock file beside the file (its links followed where they may be), that only
// those who may write the file can open: a reader of the file cannot hold the changes up.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "files/folder.h"

namespace kavo {

inline constexpr std::string_view LockFileSuffix = ".LCK";

// How a change waits for a lock that another session holds.
struct LockWait {
  // Told true once when the lock is found taken, and false when it is had after all.
  std::function<void(bool)> waiting;
  int limitMs = 10000;  // then the change gives up
};

// Holds the lock of the changes of name's file for its lifetime. The lock file is the file's
// name with its extension replaced by ".LCK" (KAVO.LCK for KAVO.DAT), made for the change with
// the file's owner and group, readable and writable only where the file grants the right to
// write, and removed when the change is done (unless it holds bytes: then it is no file of the
// program's). A lock that stays taken past wait.limitMs, or a
// lock file that cannot be opened for writing, fails with code 5 at name.
class ChangeLock {
 public:
  ChangeLock(const Folder& folder, std::string_view name, const LockWait& wait);
  ~ChangeLock();
  ChangeLock(const ChangeLock&) = delete;
  ChangeLock& operator=(const ChangeLock&) = delete;
  // Removes the lock file and gives the lock up before the end of its life.
  void release();

 private:
  // Opens (or makes) the lock file; false where no file can be made, so that there is no lock.
  bool openLockFile(const std::string& file, std::string_view name);
  void release(bool removeName);  // the lock file removed only by its holder

  std::string path_;
  int fd_ = -1;
};

}  // namespace kavo
