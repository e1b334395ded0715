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

namespace kavo {

inline constexpr std::size_t TextLineCapacity = 255;

class FileReplacement;

// The length of the valid UTF-8 sequence at s[i], or 0 when there is none: overlong forms,
// surrogates and code points past U+10FFFF are refused.
std::size_t utf8SequenceLength(std::string_view s, std::size_t i);
// The bytes of a line up to its 255th character: a line that is valid UTF-8 there counts
// its characters as UTF-8 sequences, any other line counts bytes.
std::size_t lineCutLength(std::string_view line);
// True when the line is valid UTF-8 and holds a character beyond ASCII.
bool isUtf8Line(std::string_view line);
// A line as CP437 text, cut to 255 characters: a UTF-8 line is decoded and turned into CP437
// (characters CP437 lacks written with look-alikes); any other line is CP437 already. The
// result is line itself or storage.
std::string_view lineText(std::string_view line, std::string& storage);

// A text file read one line at a time from its first byte, through a buffer of fixed size.
class TextFileReader {
 public:
  enum class Missing { IsAnError, IsNoFile };
  // Opens the file of that name for reading. A missing one gives found() false with
  // Missing::IsNoFile; anything else that cannot be read (a directory, a FIFO) is an error.
  TextFileReader(const Folder& folder, std::string_view name, Missing missing);
  ~TextFileReader();
  TextFileReader(const TextFileReader&) = delete;
  TextFileReader& operator=(const TextFileReader&) = delete;

  bool found() const { return fd_ >= 0; }
  // The file's status as opened.
  const struct stat& status() const { return status_; }
  // The next line, as its bytes stand, cut by lineCutLength; false at the end of the text.
  bool nextLine(std::string& line);
  // Holds an exclusive lock on the file until the reader is closed, waiting for another
  // holder; when the name was meanwhile given to a new file, that one is opened and locked.
  // Reading starts again from the first byte.
  void lockExclusively();
  // Fails with the file's name unless the user may write to the file itself.
  void requireWritable() const;
  // Every byte of the file from the first, Ctrl-Z and what follows included.
  void copyAllBytes(FileReplacement& to);

 private:
  void open(Missing missing);
  // Reading state back to the first byte, the file's place not moved.
  void startOver();
  // Back to the first byte of the file.
  void rewind();
  bool fill();
  // The place of the next c in the block from begin_ on, or end_; cached until passed.
  std::size_t nextOf(char c, std::size_t& cached);

  Folder folder_;
  std::string name_;
  std::string path_;
  int fd_ = -1;
  struct stat status_{};
  std::unique_ptr<char[]> buffer_;
  static constexpr std::size_t Unknown = static_cast<std::size_t>(-1);
  std::size_t begin_ = 0, end_ = 0;
  std::size_t nextLf_ = Unknown, nextCr_ = Unknown, nextCtrlZ_ = Unknown;
  bool atEnd_ = false;      // no more bytes, or Ctrl-Z
  bool skipLf_ = false;     // the last line ended with CR: an LF right after it belongs to it
};

// Every line of a text file, cut as nextLine cuts them.
std::vector<std::string> readTextLines(const Folder& folder, std::string_view name);

}  // namespace kavo
