#include "files/dos_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "files/file_names.h"
#include "files/file_replacement.h"
#include "files/internal.h"
#include "files/program_end.h"
#include "text/cp437.h"
#include "text/text_helpers.h"
#include "text/transliteration.h"
#include "text/utf8.h"

namespace kavo {
namespace {

constexpr char CtrlZ = 0x1A;
constexpr std::size_t ReadBufferSize = 64 * 1024;
// A line is kept up to this many bytes: 255 characters of UTF-8 take at most four bytes each.
constexpr std::size_t LineBytesKept = 4 * TextLineCapacity;

// Turns an errno value into a RuntimeError at the given name; callers must pass errno before
// another call can change it.
[[noreturn]] void fail(std::string_view name, int err, bool writing) {
  throw RuntimeError{dosErrorOfErrno(err, writing), std::string(name)};
}

}  // namespace

// The limit counts characters when the line is UTF-8 and bytes otherwise: 300 ASCII letters are
// cut to 255 bytes, but 200 two-byte characters keep all 400. One malformed sequence among the
// characters walked makes the whole line count as bytes.
std::size_t detail::lineCutLength(std::string_view line) {
  if (line.size() <= TextLineCapacity) return line.size();  // 255 characters take 255 bytes or more
  std::size_t i = 0;
  for (std::size_t characters = 0; characters < TextLineCapacity && i < line.size(); ++characters) {
    const std::size_t length = utf8SequenceLength(line, i);
    if (length == 0) return std::min(line.size(), TextLineCapacity);  // not UTF-8: bytes
    i += length;
  }
  return i;
}

// Pure ASCII and empty lines give false too, since they need no conversion.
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

// The result views either line or storage, so both must outlive it and stay unchanged while it is
// used.
std::string_view lineText(std::string_view line, std::string& storage) {
  if (!isUtf8Line(line)) return line.substr(0, TextLineCapacity);
  storage = cp437Transliterated(line);
  if (storage.size() > TextLineCapacity) storage.resize(TextLineCapacity);
  return storage;
}

// --- TextFileReader

TextFileReader::TextFileReader(const Folder& folder, std::string_view name, Missing missing)
    : folder_(folder), name_(name) {
  open(missing);
}

TextFileReader::~TextFileReader() {
  if (fd_ >= 0) ::close(fd_);
}

void TextFileReader::open(Missing missing) {
  // Non-blocking, so that a FIFO is refused below instead of waiting for a writer. The name as
  // written first: only when it is not there is the folder searched for it in another case.
  constexpr int Flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  path_ = pathIn(folder_, name_);
  fd_ = ::open(path_.c_str(), Flags);
  if (fd_ < 0 && errno == ENOENT) {
    std::string found = resolveFileName(folder_, name_);
    if (found != path_) {
      path_ = std::move(found);
      fd_ = ::open(path_.c_str(), Flags);
    } else {
      errno = ENOENT;
    }
  }
  if (fd_ < 0) {
    if (errno == ENOENT && missing == Missing::IsNoFile) return;
    fail(name_, errno, false);
  }
  const bool read = ::fstat(fd_, &status_) == 0;
  if (!read || !S_ISREG(status_.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    // A directory is not a file: for a reader that may find none, there is none.
    if (read && S_ISDIR(status_.st_mode) && missing == Missing::IsNoFile) return;
    fail(name_, EACCES, false);
  }
  size_ = status_.st_size;
  // As large as the file, up to a block: a short file costs no large allocation.
  bufferSize_ =
      static_cast<std::size_t>(std::clamp<off_t>(size_, 1, static_cast<off_t>(ReadBufferSize)));
  buffer_.reset(new char[bufferSize_]);
  startOver();
}

// Resets only the bookkeeping, not the descriptor's offset, which is zero just after opening.
void TextFileReader::startOver() {
  blockStart_ = 0;
  begin_ = end_ = 0;
  nextLf_ = nextCr_ = nextCtrlZ_ = Unknown;
  atEnd_ = false;
  skipLf_ = false;
  atFirstByte_ = true;
  lineStart_ = lineContentEnd_ = textEnd_ = 0;
}

bool TextFileReader::fill() {
  for (;;) {
    // A file that grows while it is read is read to where it stood when it was opened.
    const off_t at = blockStart_ + static_cast<off_t>(end_);
    const std::size_t wanted =
        at >= size_ ? 0 : std::min<std::size_t>(bufferSize_, static_cast<std::size_t>(size_ - at));
    const ssize_t n = wanted == 0 ? 0 : ::read(fd_, buffer_.get(), wanted);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(name_, errno == EISDIR ? EACCES : errno, false);
    blockStart_ += static_cast<off_t>(end_);
    begin_ = 0;
    end_ = static_cast<std::size_t>(n);
    nextLf_ = nextCr_ = nextCtrlZ_ = Unknown;
    if (n == 0) {
      atEnd_ = true;
      textEnd_ = blockStart_;
    }
    return n > 0;
  }
}

// Gives the index of the next c at or after begin_, or end_ when the block holds no more. The
// cached index goes stale once begin_ passes it, and fill clears it for a new block.
std::size_t TextFileReader::nextOf(char c, std::size_t& cached) {
  // Each byte of a block is searched once for each character, however short the lines.
  if (cached == Unknown || cached < begin_) {
    const void* found = std::memchr(buffer_.get() + begin_, c, end_ - begin_);
    cached =
        found ? static_cast<std::size_t>(static_cast<const char*>(found) - buffer_.get()) : end_;
  }
  return cached;
}

bool TextFileReader::nextLine(std::string& line) {
  line.clear();
  if (fd_ < 0) return false;
  // No line before a Ctrl-Z: the last line keeps its place.
  const off_t formerStart = lineStart_, formerContentEnd = lineContentEnd_;
  bool started = false, placed = false;
  for (;;) {
    if (begin_ == end_ && (atEnd_ || !fill())) break;
    const char* const data = buffer_.get();
    if (atFirstByte_) {
      // A UTF-8 byte order mark is no part of the first line; a change keeps it.
      atFirstByte_ = false;
      if (end_ >= Utf8ByteOrderMark.size() &&
          std::string_view(data, Utf8ByteOrderMark.size()) == Utf8ByteOrderMark) {
        begin_ += Utf8ByteOrderMark.size();
        continue;
      }
    }
    if (skipLf_) {
      skipLf_ = false;
      if (data[begin_] == '\n') {
        ++begin_;
        continue;
      }
    }
    if (!placed) {
      placed = true;
      lineStart_ = lineContentEnd_ = blockStart_ + static_cast<off_t>(begin_);
    }
    const std::size_t stop =
        std::min({nextOf('\n', nextLf_), nextOf('\r', nextCr_), nextOf(CtrlZ, nextCtrlZ_)});
    if (stop > begin_) started = true;
    if (line.size() < LineBytesKept) {
      line.append(data + begin_, std::min(stop - begin_, LineBytesKept - line.size()));
    }
    lineContentEnd_ += static_cast<off_t>(stop - begin_);
    begin_ = stop;
    if (stop == end_) continue;  // the line goes on in the next block
    if (data[stop] == CtrlZ) {
      atEnd_ = true;
      textEnd_ = blockStart_ + static_cast<off_t>(stop);
      begin_ = end_;
      break;
    }
    skipLf_ = data[stop] == '\r';
    ++begin_;
    line.resize(detail::lineCutLength(line));
    return true;
  }
  line.resize(detail::lineCutLength(line));
  if (!started) {
    lineStart_ = formerStart;
    lineContentEnd_ = formerContentEnd;
  }
  return started;
}

void TextFileReader::requireWritable() const {
  // The file opened is asked, not its name again; by the name where the system cannot ask it.
  if (::faccessat(fd_, "", W_OK, AT_EACCESS | AT_EMPTY_PATH) == 0) return;
  if (errno != EINVAL && errno != ENOSYS) fail(name_, errno, true);
  if (::faccessat(AT_FDCWD, path_.c_str(), W_OK, AT_EACCESS) != 0) fail(name_, errno, true);
}

void TextFileReader::copyBytes(off_t from, off_t to, FileReplacement& out) {
  if (!copyBuffer_) copyBuffer_.reset(new char[ReadBufferSize]);
  if (to < 0 || to > size_) to = size_;
  while (from < to) {
    const std::size_t wanted =
        std::min<std::size_t>(ReadBufferSize, static_cast<std::size_t>(to - from));
    const ssize_t n = ::pread(fd_, copyBuffer_.get(), wanted, from);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(name_, errno, false);
    if (n == 0) fail(name_, EIO, false);  // the file grew shorter while it was read
    out.write(std::string_view(copyBuffer_.get(), static_cast<std::size_t>(n)));
    from += n;
  }
}

char TextFileReader::byteAt(off_t at) {
  char byte = 0;
  if (at >= size_) return 0;
  for (;;) {
    const ssize_t n = ::pread(fd_, &byte, 1, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(name_, errno, false);
    return n == 1 ? byte : 0;
  }
}

void TextFileReader::copyAllBytes(FileReplacement& to) { copyBytes(0, -1, to); }

// --- Whole files

std::vector<std::string> detail::readTextLines(const Folder& folder, std::string_view name) {
  TextFileReader reader(folder, name, TextFileReader::Missing::IsAnError);
  std::vector<std::string> lines;
  std::string line;
  while (reader.nextLine(line)) lines.push_back(line);
  return lines;
}

}  // namespace kavo
