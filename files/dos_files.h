// Reading DOS text files in a folder: lines ended by CR LF (or CR, or LF), the end at the
// physical end or the first Ctrl-Z, lines cut at 255 characters, names found without regard to
// case. Files are read one line at a time, never whole. Opening never blocks. Every failure
// throws RuntimeError with the DOS code and the name as the program gives it.
#pragma once

#include <sys/stat.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "files/folder.h"
#include "text/text_helpers.h"

namespace kavo {

inline constexpr std::size_t TextLineCapacity = ShortTextCapacity;  // a line is a short text

class FileReplacement;

// True when the line is valid UTF-8 and holds a character beyond ASCII.
bool isUtf8Line(std::string_view line);
// A line as CP437 text, cut to 255 characters: a UTF-8 line is decoded and turned into CP437
// (characters CP437 lacks written with look-alikes); any other line is CP437 already. The
// result is line itself or storage.
std::string_view lineText(std::string_view line, std::string& storage);

// The UTF-8 byte order mark: read past at the start of a file, kept by every change.
inline constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

// A text file read one line at a time from its first byte, through a buffer of fixed size. A
// UTF-8 byte order mark at the start is read past. Each line's place in the file is known, so
// that a change can copy what it does not change as its bytes stand.
class TextFileReader {
 public:
  enum class Missing { IsAnError, IsNoFile };
  // Opens the file of that name in folder for reading, up to its size then: a file that grows
  // meanwhile is read to where it stood. A missing one, or with
  // Missing::IsNoFile a directory of that name, gives found() false; anything else that cannot
  // be read (a FIFO, a device) is an error.
  TextFileReader(const Folder& folder, std::string_view name, Missing missing);
  ~TextFileReader();
  TextFileReader(const TextFileReader&) = delete;
  TextFileReader& operator=(const TextFileReader&) = delete;

  bool found() const { return fd_ >= 0; }
  // The file's status as opened.
  const struct stat& status() const { return status_; }
  // The next line, as its bytes stand, cut to its first 255 characters (counted as UTF-8
  // sequences in a line that is valid UTF-8 there, as bytes in any other); false at the end.
  bool nextLine(std::string& line);
  // The offset of the last line's first byte, and of the byte after its content (its line end,
  // or the end of the text); the whole line counted, however long.
  off_t lineStart() const { return lineStart_; }
  off_t lineContentEnd() const { return lineContentEnd_; }
  // Once nextLine gave false: the offset where the text ended (its Ctrl-Z, or the file's end).
  off_t textEnd() const { return textEnd_; }
  // Fails with the file's name unless the user may write to the file itself, as it was opened.
  void requireWritable() const;
  // The file's bytes from offset from to offset to (to < 0: to the end of the file as it was
  // opened), as they stand, whatever the reading has come to.
  void copyBytes(off_t from, off_t to, FileReplacement& out);
  // The byte at offset at, or 0 past the end (of the file as it was opened).
  char byteAt(off_t at);
  // Every byte of the file from the first, Ctrl-Z and what follows included.
  void copyAllBytes(FileReplacement& to);

 private:
  void open(Missing missing);
  // Reading state back to the first byte, the file's place not moved.
  void startOver();
  bool fill();
  // The place of the next c in the block from begin_ on, or end_; cached until passed.
  std::size_t nextOf(char c, std::size_t& cached);

  Folder folder_;
  std::string name_;
  std::string path_;
  int fd_ = -1;
  struct stat status_ {};
  std::unique_ptr<char[]> buffer_;
  std::size_t bufferSize_ = 0;
  std::unique_ptr<char[]> copyBuffer_;
  static constexpr std::size_t Unknown = static_cast<std::size_t>(-1);
  off_t blockStart_ = 0;  // the file offset of buffer_[0]
  std::size_t begin_ = 0, end_ = 0;
  std::size_t nextLf_ = Unknown, nextCr_ = Unknown, nextCtrlZ_ = Unknown;
  bool atEnd_ = false;   // no more bytes, or Ctrl-Z
  bool skipLf_ = false;  // the last line ended with CR: an LF right after it belongs to it
  bool atFirstByte_ = true;
  off_t lineStart_ = 0, lineContentEnd_ = 0, textEnd_ = 0;
  off_t size_ = 0;  // the file's size when it was opened
};

}  // namespace kavo
