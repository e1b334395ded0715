// The lock that makes the changes of a file, made at once by several sessions, one after the
// other. It is a lock file beside the file (its links followed where they may be), that only
// those who may write the file can open: a reader of the file cannot hold the changes up. The
// lock spares waits and repeated work; what keeps every change is the replacement's own check
// that the file it replaces is the one it read (FileReplacement::commitWithBackup), so that a
// lock file removed or taken meanwhile loses nothing.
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
  // The monotonic clock in milliseconds and the pause between tries; none: the system's.
  std::function<long long()> nowMs = nullptr;
  std::function<void(int)> pauseMs = nullptr;
};

// Holds the lock of the changes of name's file for its lifetime. The lock file is the file's
// name with its extension replaced by ".LCK" (KAVO.LCK for KAVO.DAT), made for the change with
// the file's owner and group, readable and writable only where the file grants the right to
// write, and removed when the change is done (unless it holds bytes: then it is no file of the
// program's). A lock that stays taken past wait.limitMs fails with code 5 at name. A lock file
// that belongs to a user who may not write the file (a reader's, in a folder all may write) is
// no lock of the changes: it is passed over, and the change goes on unlocked. Anything else of
// that name that is no lock file (a directory, a FIFO, a link, a file that cannot be opened for
// writing) fails with code 5 at the lock file's name. Where no lock file can be made at all
// (a folder the user may only read, a full or read-only disk) the change goes on unlocked and
// fails on its own writes, if it makes any.
class ChangeLock {
 public:
  ChangeLock(const Folder& folder, std::string_view name, const LockWait& wait);
  ~ChangeLock();
  ChangeLock(const ChangeLock&) = delete;
  ChangeLock& operator=(const ChangeLock&) = delete;
  // Takes the lock again when its file no longer stands under its name (removed meanwhile, and
  // maybe made again by another session), waiting as the first time: what follows, up to the
  // next call, is one change's alone.
  void confirm();
  // Removes the lock file and gives the lock up before the end of its life.
  void release();

 private:
  // Takes the lock, waiting as wait says.
  void take();
  enum class Opened { Lock, NoLock, Gone };
  // Opens (or makes) the lock file: Lock, NoLock where the change goes on unlocked, Gone when
  // the name went away meanwhile.
  Opened openLockFile();
  // True when the lock file's name still names the file held open.
  bool namesLockFile() const;
  void release(bool removeName);  // the lock file removed only by its holder

  std::string file_;  // the file whose changes are locked
  std::string name_;  // as messages name it
  std::string path_;
  std::string lockName_;  // as messages name it
  LockWait wait_;
  int fd_ = -1;
};

}  // namespace kavo
