#include "text/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "text/program_end.h"

namespace kavo {
namespace {

constexpr char CtrlZ = 0x1A;

[[noreturn]] void fail(std::string_view name, int err, bool writing) {
  throw RuntimeError{dosErrorOfErrno(err, writing), std::string(name)};
}

// Creating a file can miss only a directory of its path: DOS calls that path not found.
int creationErrno(int err) { return err == ENOENT ? ENOTDIR : err; }

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// The lines of a file's bytes: CR LF, CR or LF end a line; Ctrl-Z ends the file.
std::vector<std::string> splitLines(std::string_view bytes) {
  std::vector<std::string> lines;
  const std::size_t end = bytes.find(CtrlZ);
  bytes = bytes.substr(0, end);
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t stop = bytes.find_first_of("\r\n", i);
    if (stop == std::string_view::npos) stop = bytes.size();
    lines.emplace_back(bytes.substr(i, std::min(stop - i, TextLineCapacity)));
    i = stop;
    if (i < bytes.size() && bytes[i] == '\r') ++i;
    if (i < bytes.size() && bytes[i] == '\n') ++i;
  }
  return lines;
}

std::string joinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) {
    out += line;
    out += "\r\n";
  }
  return out;
}

void writeAll(int fd, std::string_view bytes, std::string_view name) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      fail(name, err, true);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

// Holds back the signals that end the program (SIGINT, SIGTERM, SIGHUP, SIGQUIT: the terminal
// session's handlers end it at once) while a file is written, so that the program ends after the
// file is whole and its temporary file renamed or removed. A held signal comes when this ends.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld() {
    sigset_t ending;
    sigemptyset(&ending);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&ending, signal);
    pthread_sigmask(SIG_BLOCK, &ending, &former_);
  }
  ~EndingSignalsHeld() { pthread_sigmask(SIG_SETMASK, &former_, nullptr); }
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t former_;
};

// Writes the lines to a new temporary file beside path, flushed to the disk, with the former
// file's permissions (or the usual ones for a new file); returns its name. On failure nothing
// is left behind.
std::string writeTemporaryFile(const std::string& path, const std::vector<std::string>& lines,
                               std::string_view name) {
  std::string temp = directoryOf(path) + "/.kavo-XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) fail(name, creationErrno(errno), true);
  struct stat st{};
  if (::stat(path.c_str(), &st) == 0) {
    ::fchmod(fd, st.st_mode & 07777);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
  }
  try {
    writeAll(fd, joinLines(lines), name);  // closes fd when it fails
  } catch (...) {
    ::unlink(temp.c_str());
    throw;
  }
  int err = ::fsync(fd) != 0 ? errno : 0;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) {
    ::unlink(temp.c_str());
    fail(name, err, true);
  }
  return temp;
}

// Makes a rename or a new link durable: flushes the directory that holds path.
void syncDirectoryOf(const std::string& path) {
  const int dirFd = ::open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
}

}  // namespace

std::string resolveFileName(std::string_view name) {
  std::string path(name);
  const std::size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (base.empty()) return path;
  struct stat st{};
  if (::stat(path.c_str(), &st) == 0) return path;  // exact name wins
  DIR* d = ::opendir(dir.c_str());
  if (!d) return path;
  std::string found;
  while (dirent* e = ::readdir(d)) {
    if (sameIgnoringCase(e->d_name, base)) {
      found = e->d_name;
      break;
    }
  }
  ::closedir(d);
  if (found.empty()) return path;
  return slash == std::string::npos ? found : path.substr(0, slash + 1) + found;
}

bool canOpenForReading(std::string_view name) {
  const std::string path = resolveFileName(name);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st{};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  ::close(fd);
  return regular;
}

std::vector<std::string> readTextLines(std::string_view name) {
  const std::string path = resolveFileName(name);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail(name, errno, false);
  struct stat st{};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    fail(name, EACCES, false);
  }
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      fail(name, err == EISDIR ? EACCES : err, false);
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return splitLines(bytes);
}

void writeTextFile(std::string_view name, const std::vector<std::string>& lines) {
  const EndingSignalsHeld held;
  const std::string path = resolveFileName(name);
  struct stat st{};
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) fail(name, EACCES, true);
  // Written over in place and then cut to its new length: emptying a file first (O_TRUNC) frees
  // its blocks, which costs more than the whole daily computation.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) fail(name, creationErrno(errno), true);
  const std::string bytes = joinLines(lines);
  writeAll(fd, bytes, name);
  if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) {
    const int err = errno;
    ::close(fd);
    fail(name, err, true);
  }
  if (::close(fd) != 0) fail(name, errno, true);
}

void replaceTextFile(std::string_view name, const std::vector<std::string>& lines) {
  const EndingSignalsHeld held;
  const std::string path = resolveFileName(name);
  const std::string temp = writeTemporaryFile(path, lines, name);
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    fail(name, err, true);
  }
  syncDirectoryOf(path);
}

void createTextFile(std::string_view name, const std::vector<std::string>& lines) {
  const EndingSignalsHeld held;
  const std::string path = resolveFileName(name);
  const std::string temp = writeTemporaryFile(path, lines, name);
  // RENAME_NOREPLACE, or a hard link where the file system lacks it: neither replaces a file.
  bool linked = false;
  int err = ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0 ? 0 : errno;
  if (err == EINVAL || err == ENOSYS) {
    err = ::link(temp.c_str(), path.c_str()) == 0 ? 0 : errno;
    linked = true;
  }
  if (err != 0 || linked) ::unlink(temp.c_str());
  if (err != 0) fail(name, err, true);
  syncDirectoryOf(path);
}

void deleteFile(std::string_view name) {
  const EndingSignalsHeld held;
  const std::string path = resolveFileName(name);
  if (::unlink(path.c_str()) != 0) fail(name, errno, true);
}

}  // namespace kavo
