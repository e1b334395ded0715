#include "files/file_replacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <optional>

#include "files/ending_signals.h"
#include "files/file_names.h"
#include "files/program_end.h"

namespace kavo {
namespace {

constexpr std::size_t WriteBufferSize = 64 * 1024;
// A temporary file is named ".kavo-tmp.", the PID of the process that writes it, "." and
// mkstemp's six letters or digits: a name no user picks, and whose writer can be looked for.
constexpr std::string_view TemporaryPrefix = ".kavo-tmp.";
constexpr std::size_t TemporarySuffixLength = 6;
constexpr std::size_t PidDigitsLimit = 10;

[[noreturn]] void fail(std::string_view name, int err, bool writing) {
  throw RuntimeError{dosErrorOfErrno(err, writing), std::string(name)};
}

// Creating a file can miss only a directory of its path: DOS calls that path not found.
int creationErrno(int err) { return err == ENOENT ? ENOTDIR : err; }

// Makes a rename or a new link durable: flushes the directory that holds path.
void syncDirectoryOf(const std::string& path) {
  const int dirFd = ::open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
}

// Gives the file open at fd the extended attributes of the file at path (its links not followed):
// the access lists and security labels of a file replaced stay with its name. Those the file
// system or the user's rights refuse are left out, as a copy by the user would leave them.
void copyExtendedAttributes(const std::string& path, int fd) {
  const ssize_t size = ::llistxattr(path.c_str(), nullptr, 0);
  if (size <= 0) return;
  std::string names(static_cast<std::size_t>(size), '\0');
  const ssize_t got = ::llistxattr(path.c_str(), names.data(), names.size());
  if (got <= 0) return;
  names.resize(static_cast<std::size_t>(got));
  std::string value;
  for (std::size_t at = 0; at < names.size(); at = names.find('\0', at) + 1) {
    const char* name = names.c_str() + at;
    const ssize_t length = ::lgetxattr(path.c_str(), name, nullptr, 0);
    if (length < 0) continue;
    value.resize(static_cast<std::size_t>(length));
    const ssize_t read = ::lgetxattr(path.c_str(), name, value.data(), value.size());
    if (read < 0) continue;
    ::fsetxattr(fd, name, value.data(), static_cast<std::size_t>(read), 0);
  }
}

bool isLetterOrDigit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The PID in a temporary file's name, or 0 when the name is none of the program's.
pid_t writerOfTemporaryName(std::string_view name) {
  if (!name.starts_with(TemporaryPrefix)) return 0;
  name.remove_prefix(TemporaryPrefix.size());
  const std::size_t dot = name.find('.');
  if (dot == 0 || dot == std::string_view::npos || dot > PidDigitsLimit) return 0;
  if (name.size() != dot + 1 + TemporarySuffixLength) return 0;
  long long pid = 0;
  for (const char c : name.substr(0, dot)) {
    if (c < '0' || c > '9') return 0;
    pid = pid * 10 + (c - '0');
  }
  for (const char c : name.substr(dot + 1)) {
    if (!isLetterOrDigit(c)) return 0;
  }
  return pid > 0 && pid <= std::numeric_limits<pid_t>::max() ? static_cast<pid_t>(pid) : 0;
}

// A lock on a directory, held for the instant of a change's renames: unlike the lock file of the
// changes, no removal of a name can take it away, so that two changes never look and rename at
// once. Anyone who may read the directory may take it too: it is waited for a short while only,
// and then the renames go on without it (the look before them still guards them).
class FolderLock {
 public:
  explicit FolderLock(const std::string& dir)
      : fd_(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    constexpr int WaitMs = 200, RetryMs = 2;
    for (int waited = 0; fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) != 0; waited += RetryMs) {
      if (errno != EWOULDBLOCK || waited >= WaitMs) {
        ::close(fd_);
        fd_ = -1;
        return;
      }
      ::poll(nullptr, 0, RetryMs);
    }
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_;
};

// True when no process of that PID runs any more.
bool processIsGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

// Opening a file to write the report never waits, never follows a link it must not, and takes
// only the kinds of file a report can go to.
bool isReportKind(mode_t mode) { return S_ISREG(mode) || S_ISFIFO(mode) || S_ISCHR(mode); }

}  // namespace

FileReplacement::FileReplacement(const Folder& folder, std::string_view name,
                                 const struct stat* like, Links links)
    : name_(name),
      target_(links == Links::Followed ? trustedPathOf(folder, name)
                                       : resolveFileName(folder, name)),
      temp_(directoryOf(target_) + "/" + std::string(TemporaryPrefix) + std::to_string(::getpid()) +
            "." + std::string(TemporarySuffixLength, 'X')),
      fd_(::mkostemp(temp_.data(), O_CLOEXEC)) {
  if (fd_ < 0) {
    temp_.clear();
    kavo::fail(name_, creationErrno(errno), true);
  }
  // The lock tells removeLeftoverTemporaryFiles that this file is being written.
  ::flock(fd_, LOCK_EX | LOCK_NB);
  if (like) {
    // The owner first: a change of owner clears the set-user-ID and set-group-ID bits.
    if (::fchown(fd_, like->st_uid, like->st_gid) != 0) {
      [[maybe_unused]] const int groupOnly = ::fchown(fd_, static_cast<uid_t>(-1), like->st_gid);
    }
    ::fchmod(fd_, like->st_mode & 07777);
    // A backup (its link not followed) takes those of the file it copies: commitWithBackup.
    if (links == Links::Followed) copyExtendedAttributes(target_, fd_);
  } else {
    ::fchmod(fd_, newFileMode());
  }
  pending_.reserve(WriteBufferSize);
}

FileReplacement::~FileReplacement() {
  if (fd_ >= 0) ::close(fd_);
  if (!temp_.empty()) ::unlink(temp_.c_str());
}

void FileReplacement::fail(int err) {
  ::close(fd_);
  fd_ = -1;
  ::unlink(temp_.c_str());
  temp_.clear();
  kavo::fail(name_, err, true);
}

void FileReplacement::flush() {
  if (const int err = writeAll(fd_, pending_)) fail(err);
  pending_.clear();
}

void FileReplacement::write(std::string_view bytes) {
  if (!bytes.empty()) {
    lastByte_ = bytes.back();
    started_ = true;
  }
  if (pending_.size() + bytes.size() > WriteBufferSize) flush();
  if (bytes.size() < WriteBufferSize) {
    pending_ += bytes;
  } else if (const int err = writeAll(fd_, bytes)) {
    fail(err);
  }
}

void FileReplacement::writeLine(std::string_view line) {
  write(line);
  write("\r\n");
}

void FileReplacement::prepare() {
  if (prepared_) return;
  flush();
  if (::fsync(fd_) != 0) fail(errno);
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0) fail(errno);
  prepared_ = true;
}

void FileReplacement::commit() {
  prepare();
  if (::rename(temp_.c_str(), target_.c_str()) != 0) fail(errno);
  temp_.clear();
  syncDirectoryOf(target_);
}

void FileReplacement::undoExchange() {
  if (::renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, target_.c_str(), RENAME_EXCHANGE) != 0) {
    // The former file comes back all the same; the new content is lost with the change.
    if (::rename(temp_.c_str(), target_.c_str()) == 0) temp_.clear();
  }
}

bool FileReplacement::commitWithBackup(FileReplacement& backup, const struct stat& read) {
  if (backup.fd_ >= 0) copyExtendedAttributes(target_, backup.fd_);
  backup.prepare();
  prepare();
  const FolderLock renames(directoryOf(target_));
  const auto isRead = [&](const struct stat& st) {
    return st.st_dev == read.st_dev && st.st_ino == read.st_ino;
  };
  // Looked at first, so that the exchange below is undone only when another change was put in
  // place in the instant between.
  struct stat displaced {};
  if (::lstat(target_.c_str(), &displaced) != 0 || !isRead(displaced)) return false;
  if (::renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, target_.c_str(), RENAME_EXCHANGE) != 0) {
    const int err = errno;
    if (err == ENOENT) return false;  // the file is gone: the change finds out why
    if (err != EINVAL && err != ENOSYS) fail(err);
    // A file system without exchanges: the file looked at above is replaced.
    backup.commit();
    commit();
    return true;
  }
  // The temporary name now holds the former file.
  if (::lstat(temp_.c_str(), &displaced) != 0 || !isRead(displaced)) {
    undoExchange();
    return false;
  }
  if (::rename(backup.temp_.c_str(), backup.target_.c_str()) != 0) {
    const int err = errno;
    undoExchange();
    backup.fail(err);
  }
  backup.temp_.clear();
  ::unlink(temp_.c_str());
  temp_.clear();
  syncDirectoryOf(backup.target_);
  if (directoryOf(backup.target_) != directoryOf(target_)) syncDirectoryOf(target_);
  return true;
}

void FileReplacement::commitAsNew() {
  prepare();
  // RENAME_NOREPLACE, or a hard link where the file system lacks it: neither replaces a file.
  bool linked = false;
  int err = ::renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) == 0
                ? 0
                : errno;
  if (err == EINVAL || err == ENOSYS) {
    err = ::link(temp_.c_str(), target_.c_str()) == 0 ? 0 : errno;
    linked = true;
  }
  if (err != 0) fail(err);
  if (linked) ::unlink(temp_.c_str());
  temp_.clear();
  syncDirectoryOf(target_);
}

void removeLeftoverTemporaryFiles(const Folder& folder, std::string_view name) {
  // The directory where a replacement of name makes its temporary files; a link that may not be
  // followed leads nowhere, and its own directory is swept.
  std::string dir;
  try {
    dir = directoryOf(trustedPathOf(folder, name));
  } catch (const RuntimeError&) {
    dir = directoryOf(resolveFileName(folder, name));
  }
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  // Every name is taken in the directory opened, never by a path walked again.
  const int dirFd = ::dirfd(d);
  while (dirent* e = ::readdir(d)) {
    const pid_t writer = writerOfTemporaryName(e->d_name);
    if (writer == 0 || writer == ::getpid() || !processIsGone(writer)) continue;
    const int fd =
        ::openat(dirFd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) continue;
    struct stat st {
    }, named{};
    // Unlocked: no running change writes it; and the name still the file looked at.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(dirFd, e->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == st.st_dev && named.st_ino == st.st_ino) {
      ::unlinkat(dirFd, e->d_name, 0);
    }
    ::close(fd);
  }
  ::closedir(d);
}

void writeTextFile(const Folder& folder, std::string_view name,
                   const std::vector<std::string>& lines,
                   std::initializer_list<std::string_view> notOver, LineEnd lineEnd,
                   const std::function<void()>& beforeAWait) {
  if (hasControlCharacter(name)) fail(name, ENOTDIR, true);  // no file can have that name
  const std::string path = trustedPathOf(folder, name);
  // Never waits: a FIFO without a reader fails at once (ENXIO). Written over in place and then
  // cut to its new length: emptying a file first (O_TRUNC) frees its blocks, which costs more
  // than the whole daily computation. The links were followed above, by their owners' leave.
  constexpr int Flags = O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW;
  int fd = ::open(path.c_str(), Flags);
  if (fd < 0 && errno == ENOENT) {
    // A new file: never made under a name of notOver (which may not be there yet either).
    if (sameFileAsAny(folder, name, notOver)) fail(name, EACCES, true);
    fd = ::open(path.c_str(), Flags | O_CREAT, 0666);
  }
  if (fd < 0) fail(name, errno == EISDIR || errno == ELOOP ? EACCES : creationErrno(errno), true);
  struct stat st {};
  bool refused = ::fstat(fd, &st) != 0 || !isReportKind(st.st_mode);
  // The file really opened is compared, whatever name led to it.
  for (const std::string_view other : notOver) {
    if (refused) break;
    const std::optional<struct stat> so = statusOfFile(folder, other);
    refused = so && so->st_dev == st.st_dev && so->st_ino == st.st_ino;
  }
  if (refused) {
    ::close(fd);
    fail(name, EACCES, true);
  }
  // Written as a whole from here on: a reader of a FIFO or a terminal is waited for (a regular
  // file's writes never wait).
  if (!S_ISREG(st.st_mode)) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::string bytes;
  const std::string_view end = lineEnd == LineEnd::CrLf ? "\r\n" : "\n";
  for (const std::string& line : lines) {
    bytes += line;
    bytes += end;
  }
  // A regular file is never left half-written by a signal; a FIFO or a terminal may wait on its
  // reader for ever, so there a signal ends the program as anywhere else.
  std::optional<EndingSignalsHeld> held;
  if (S_ISREG(st.st_mode)) {
    held.emplace();
  } else if (beforeAWait) {
    beforeAWait();
  }
  int err = writeAll(fd, bytes);
  // Cut to length only when it was longer: cutting a file to the length it has still costs the
  // file system a truncation.
  const auto length = static_cast<off_t>(bytes.size());
  if (err == 0 && S_ISREG(st.st_mode) && st.st_size > length && ::ftruncate(fd, length) != 0)
    err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) fail(name, err, true);
}

void createTextFile(const Folder& folder, std::string_view name,
                    const std::vector<std::string>& lines) {
  const EndingSignalsHeld held;
  FileReplacement created(folder, name, nullptr);
  for (const std::string& line : lines) created.writeLine(line);
  created.commitAsNew();
}

// The temporary file is made with mode 0600 (mkostemp), and a new settings or report file must
// get the mode that creating it in place would have given. The umask can only be read by setting
// it, so it is set and put back at once; no other thread creates files.
mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

int writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      ::poll(&p, 1, -1);
    } else if (!(n < 0 && errno == EINTR)) {
      return n < 0 ? errno : EIO;
    }
  }
  return 0;
}

void deleteFileIfPresent(const Folder& folder, std::string_view name) {
  const std::string path = resolveFileName(folder, name);
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) fail(name, errno, true);
}

}  // namespace kavo
