#include "files/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "text/cp437.h"
#include "text/text_helpers.h"
#include "text/transliteration.h"
#include "files/ending_signals.h"
#include "files/program_end.h"

namespace kavo {
namespace {

constexpr char CtrlZ = 0x1A;
constexpr std::size_t ReadBufferSize = 64 * 1024;
constexpr std::size_t WriteBufferSize = 64 * 1024;
// A line is kept up to this many bytes: 255 characters of UTF-8 take at most four bytes each.
constexpr std::size_t LineBytesKept = 4 * TextLineCapacity;
constexpr int LinkLimit = 40;  // as the kernel's limit on nested links
constexpr std::string_view TemporaryPrefix = ".kavo-";
constexpr std::size_t TemporarySuffixLength = 6;  // mkstemp's XXXXXX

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

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

std::string baseNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path with its symbolic links followed, as far as they lead: the file itself need not
// exist, so that a link to a file not made yet gets it in the link's target.
std::string followLinks(std::string path) {
  for (int depth = 0; depth < LinkLimit; ++depth) {
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n < 0 || static_cast<std::size_t>(n) >= target.size()) return path;
    target.resize(static_cast<std::size_t>(n));
    path = target.starts_with('/') || path.find('/') == std::string::npos
               ? target
               : directoryOf(path) + "/" + target;
  }
  return path;
}

// Writes every byte; 0, or the errno of the failed write.
int writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// Makes a rename or a new link durable: flushes the directory that holds path.
void syncDirectoryOf(const std::string& path) {
  const int dirFd = ::open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
}

// The usual mode of a new file: 0666 less the umask.
mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

bool isTemporaryName(std::string_view name) {
  if (name.size() != TemporaryPrefix.size() + TemporarySuffixLength || !name.starts_with(TemporaryPrefix))
    return false;
  for (const char c : name.substr(TemporaryPrefix.size())) {
    const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!letterOrDigit) return false;
  }
  return true;
}

}  // namespace

std::string resolveFileName(std::string_view name) {
  std::string path(name);
  const std::size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (base.empty()) return path;
  struct stat st{};
  if (::lstat(path.c_str(), &st) == 0) return path;  // exact name wins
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

std::size_t utf8SequenceLength(std::string_view s, std::size_t i) {
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = at(i);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (i + length > s.size()) return 0;
  if (at(i + 1) < low || at(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if ((at(i + k) & 0xC0) != 0x80) return 0;
  }
  return length;
}

bool canOpenForReading(std::string_view name) {
  const std::string path = resolveFileName(name);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st{};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  ::close(fd);
  return regular;
}

bool fileExists(std::string_view name) {
  constexpr std::size_t FileNameLimit = 40;
  if (name.empty()) return false;
  return canOpenForReading(cutTo(name, FileNameLimit));
}

bool sameFile(std::string_view a, std::string_view b) { return sameFileAsAny(a, {b}); }

bool sameFileAsAny(std::string_view name, std::initializer_list<std::string_view> others) {
  const std::string pathA = followLinks(resolveFileName(name));
  struct stat sa{};
  const bool foundA = ::stat(pathA.c_str(), &sa) == 0;
  for (const std::string_view other : others) {
    const std::string pathB = followLinks(resolveFileName(other));
    struct stat sb{};
    const bool foundB = ::stat(pathB.c_str(), &sb) == 0;
    if (foundA && foundB) {
      if (sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino) return true;
      continue;
    }
    if (foundA || foundB) continue;
    struct stat da{}, db{};
    if (sameIgnoringCase(baseNameOf(pathA), baseNameOf(pathB)) &&
        ::stat(directoryOf(pathA).c_str(), &da) == 0 && ::stat(directoryOf(pathB).c_str(), &db) == 0 &&
        da.st_dev == db.st_dev && da.st_ino == db.st_ino) {
      return true;
    }
  }
  return false;
}

std::size_t lineCutLength(std::string_view line) {
  if (line.size() <= TextLineCapacity) return line.size();  // 255 characters take 255 bytes or more
  std::size_t i = 0;
  for (std::size_t characters = 0; characters < TextLineCapacity && i < line.size(); ++characters) {
    const std::size_t length = utf8SequenceLength(line, i);
    if (length == 0) return std::min(line.size(), TextLineCapacity);  // not UTF-8: bytes
    i += length;
  }
  return i;
}

bool isUtf8Line(std::string_view line) {
  bool beyondAscii = false;
  for (std::size_t i = 0; i < line.size();) {
    const std::size_t length = utf8SequenceLength(line, i);
    if (length == 0) return false;
    beyondAscii = beyondAscii || length > 1;
    i += length;
  }
  return beyondAscii;
}

std::string_view lineText(std::string_view line, std::string& storage) {
  if (!isUtf8Line(line)) return line.substr(0, TextLineCapacity);
  storage = cp437Transliterated(line);
  if (storage.size() > TextLineCapacity) storage.resize(TextLineCapacity);
  return storage;
}

// --- TextFileReader

TextFileReader::TextFileReader(std::string_view name, Missing missing)
    : name_(name), buffer_(new char[ReadBufferSize]) {
  open(missing);
}

TextFileReader::~TextFileReader() {
  if (fd_ >= 0) ::close(fd_);
}

void TextFileReader::open(Missing missing) {
  path_ = resolveFileName(name_);
  // Non-blocking, so that a FIFO is refused below instead of waiting for a writer.
  fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd_ < 0) {
    if (errno == ENOENT && missing == Missing::IsNoFile) return;
    fail(name_, errno, false);
  }
  if (::fstat(fd_, &status_) != 0 || !S_ISREG(status_.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    fail(name_, EACCES, false);
  }
  startOver();
}

void TextFileReader::startOver() {
  begin_ = end_ = 0;
  nextLf_ = nextCr_ = nextCtrlZ_ = Unknown;
  atEnd_ = false;
  skipLf_ = false;
}

void TextFileReader::rewind() {
  startOver();
  if (::lseek(fd_, 0, SEEK_SET) != 0) fail(name_, errno, false);
}

bool TextFileReader::fill() {
  for (;;) {
    const ssize_t n = ::read(fd_, buffer_.get(), ReadBufferSize);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(name_, errno == EISDIR ? EACCES : errno, false);
    begin_ = 0;
    end_ = static_cast<std::size_t>(n);
    nextLf_ = nextCr_ = nextCtrlZ_ = Unknown;
    if (n == 0) atEnd_ = true;
    return n > 0;
  }
}

std::size_t TextFileReader::nextOf(char c, std::size_t& cached) {
  // Each byte of a block is searched once for each character, however short the lines.
  if (cached == Unknown || cached < begin_) {
    const void* found = std::memchr(buffer_.get() + begin_, c, end_ - begin_);
    cached = found ? static_cast<std::size_t>(static_cast<const char*>(found) - buffer_.get()) : end_;
  }
  return cached;
}

bool TextFileReader::nextLine(std::string& line) {
  line.clear();
  if (fd_ < 0) return false;
  bool started = false;
  for (;;) {
    if (begin_ == end_ && (atEnd_ || !fill())) break;
    const char* const data = buffer_.get();
    if (skipLf_) {
      skipLf_ = false;
      if (data[begin_] == '\n') {
        ++begin_;
        continue;
      }
    }
    const std::size_t stop = std::min({nextOf('\n', nextLf_), nextOf('\r', nextCr_), nextOf(CtrlZ, nextCtrlZ_)});
    if (stop > begin_) started = true;
    if (line.size() < LineBytesKept) {
      line.append(data + begin_, std::min(stop - begin_, LineBytesKept - line.size()));
    }
    begin_ = stop;
    if (stop == end_) continue;  // the line goes on in the next block
    if (data[stop] == CtrlZ) {
      atEnd_ = true;
      begin_ = end_;
      break;
    }
    skipLf_ = data[stop] == '\r';
    ++begin_;
    line.resize(lineCutLength(line));
    return true;
  }
  line.resize(lineCutLength(line));
  return started;
}

void TextFileReader::lockExclusively() {
  for (;;) {
    if (::flock(fd_, LOCK_EX) != 0) {
      // A file system without locks: the change goes on unlocked, as a single session does.
      if (errno == ENOLCK || errno == EOPNOTSUPP || errno == EINVAL) return;
      fail(name_, errno, false);
    }
    // Another change may have renamed its new file over the name while this one waited: the
    // lock then holds the former file, which nobody will read again.
    struct stat now{};
    if (::stat(path_.c_str(), &now) == 0 && now.st_dev == status_.st_dev && now.st_ino == status_.st_ino) {
      ::fstat(fd_, &status_);
      rewind();
      return;
    }
    ::close(fd_);
    fd_ = -1;
    open(Missing::IsAnError);
  }
}

void TextFileReader::requireWritable() const {
  if (::faccessat(AT_FDCWD, path_.c_str(), W_OK, AT_EACCESS) != 0) fail(name_, errno, true);
}

void TextFileReader::copyAllBytes(FileReplacement& to) {
  if (::lseek(fd_, 0, SEEK_SET) != 0) fail(name_, errno, false);
  while (fill()) to.write(std::string_view(buffer_.get(), end_));
  rewind();
}

// --- FileReplacement

FileReplacement::FileReplacement(std::string_view name, const struct stat* like, Links links)
    : name_(name), target_(resolveFileName(name)) {
  if (links == Links::Followed) target_ = followLinks(target_);
  temp_ = directoryOf(target_) + "/" + std::string(TemporaryPrefix) + std::string(TemporarySuffixLength, 'X');
  fd_ = ::mkostemp(temp_.data(), O_CLOEXEC);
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

void FileReplacement::finish() {
  flush();
  if (::fsync(fd_) != 0) fail(errno);
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0) fail(errno);
}

void FileReplacement::commit() {
  finish();
  if (::rename(temp_.c_str(), target_.c_str()) != 0) fail(errno);
  temp_.clear();
  syncDirectoryOf(target_);
}

void FileReplacement::commitAsNew() {
  finish();
  // RENAME_NOREPLACE, or a hard link where the file system lacks it: neither replaces a file.
  bool linked = false;
  int err = ::renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) == 0 ? 0 : errno;
  if (err == EINVAL || err == ENOSYS) {
    err = ::link(temp_.c_str(), target_.c_str()) == 0 ? 0 : errno;
    linked = true;
  }
  if (err != 0) fail(err);
  if (linked) ::unlink(temp_.c_str());
  temp_.clear();
  syncDirectoryOf(target_);
}

void removeLeftoverTemporaryFiles(std::string_view name) {
  const std::string dir = directoryOf(followLinks(resolveFileName(name)));
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  while (dirent* e = ::readdir(d)) {
    if (!isTemporaryName(e->d_name)) continue;
    const std::string path = dir + "/" + e->d_name;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) continue;
    struct stat st{};
    // Unlocked: no running change writes it.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      ::unlink(path.c_str());
    }
    ::close(fd);
  }
  ::closedir(d);
}

// --- EndingSignalsHeld

EndingSignalsHeld::EndingSignalsHeld() {
  sigset_t ending;
  sigemptyset(&ending);
  addEndingSignals(ending);
  pthread_sigmask(SIG_BLOCK, &ending, &former_);
}

EndingSignalsHeld::~EndingSignalsHeld() { pthread_sigmask(SIG_SETMASK, &former_, nullptr); }

// --- Whole files

std::vector<std::string> readTextLines(std::string_view name) {
  TextFileReader reader(name, TextFileReader::Missing::IsAnError);
  std::vector<std::string> lines;
  std::string line;
  while (reader.nextLine(line)) lines.push_back(line);
  return lines;
}

void writeTextFile(std::string_view name, const std::vector<std::string>& lines, LineEnd lineEnd) {
  const std::string path = resolveFileName(name);
  // Never waits: a FIFO without a reader fails at once (ENXIO). Written over in place and then
  // cut to its new length: emptying a file first (O_TRUNC) frees its blocks, which costs more
  // than the whole daily computation.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
  if (fd < 0) fail(name, errno == EISDIR ? EACCES : creationErrno(errno), true);
  struct stat st{};
  ::fstat(fd, &st);
  // Written as a whole from here on: a reader of a FIFO or a terminal is waited for.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::string bytes;
  const std::string_view end = lineEnd == LineEnd::CrLf ? "\r\n" : "\n";
  for (const std::string& line : lines) {
    bytes += line;
    bytes += end;
  }
  // A regular file is never left half-written by a signal; a FIFO or a terminal may wait on its
  // reader for ever, so there a signal ends the program as anywhere else.
  std::optional<EndingSignalsHeld> held;
  if (S_ISREG(st.st_mode)) held.emplace();
  int err = writeAll(fd, bytes);
  if (err == 0 && S_ISREG(st.st_mode) && ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) fail(name, err, true);
}

void createTextFile(std::string_view name, const std::vector<std::string>& lines) {
  const EndingSignalsHeld held;
  FileReplacement created(name, nullptr, FileReplacement::Links::NotFollowed);
  for (const std::string& line : lines) created.writeLine(line);
  created.commitAsNew();
}

void deleteFileIfPresent(std::string_view name) {
  const std::string path = resolveFileName(name);
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) fail(name, errno, true);
}

}  // namespace kavo
