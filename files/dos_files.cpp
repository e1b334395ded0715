#include "files/dos_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "files/file_names.h"
#include "files/file_replacement.h"
#include "files/program_end.h"
#include "text/cp437.h"
#include "text/text_helpers.h"
#include "text/transliteration.h"

namespace kavo {
namespace {

constexpr char CtrlZ = 0x1A;
constexpr std::size_t ReadBufferSize = 64 * 1024;
// A line is kept up to this many bytes: 255 characters of UTF-8 take at most four bytes each.
constexpr std::size_t LineBytesKept = 4 * TextLineCapacity;

[[noreturn]] void fail(std::string_view name, int err, bool writing) {
  throw RuntimeError{dosErrorOfErrno(err, writing), std::string(name)};
}

}  // namespace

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

TextFileReader::TextFileReader(const Folder& folder, std::string_view name, Missing missing)
    : folder_(folder), name_(name), buffer_(new char[ReadBufferSize]) {
  open(missing);
}

TextFileReader::~TextFileReader() {
  if (fd_ >= 0) ::close(fd_);
}

void TextFileReader::open(Missing missing) {
  path_ = resolveFileName(folder_, name_);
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

// --- Whole files

std::vector<std::string> readTextLines(const Folder& folder, std::string_view name) {
  TextFileReader reader(folder, name, TextFileReader::Missing::IsAnError);
  std::vector<std::string> lines;
  std::string line;
  while (reader.nextLine(line)) lines.push_back(line);
  return lines;
}

}  // namespace kavo
