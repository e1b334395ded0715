// DOS text files in the current directory: lines ended by CR LF (or CR, or LF), the end at the
// physical end or the first Ctrl-Z, lines cut at 255 characters, names found without regard to
// case. Files are read one line at a time, never whole; a new content is written beside the
// file it replaces (through links) and renamed over it. Opening never blocks. Every failure
// throws RuntimeError with the DOS code and the name as the program gives it.
#pragma once

#include <signal.h>
#include <sys/stat.h>

#include <memory>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kavo {

inline constexpr std::size_t TextLineCapacity = 255;

class FileReplacement;

// The name of the directory entry that matches name without regard to case (the last path
// component only), or name itself when none matches, so that a new file takes it as written.
std::string resolveFileName(std::string_view name);
// True when a regular file of that name can be opened for reading; reports nothing.
bool canOpenForReading(std::string_view name);
// canOpenForReading of the name cut to 40 characters; false for an empty name.
bool fileExists(std::string_view name);
// True when both names are one file: the same device and inode (through links), or, for a
// file not there yet, the same entry of the same directory without regard to case.
bool sameFile(std::string_view a, std::string_view b);
// sameFile of name and any of the others, with name looked up once.
bool sameFileAsAny(std::string_view name, std::initializer_list<std::string_view> others);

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
  TextFileReader(std::string_view name, Missing missing);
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

// A new content for a file, written to a hidden temporary file in the directory of the file
// it replaces (through symbolic links) and put in its place whole by commit. Until then the
// file is as it was; a replacement dropped without commit removes its temporary file.
class FileReplacement {
 public:
  enum class Links { Followed, NotFollowed };
  // like: the file whose mode, owner and group the new one takes where the user may set them
  // (none: the usual mode of a new file). With Links::NotFollowed a link of that name is
  // itself the file replaced.
  FileReplacement(std::string_view name, const struct stat* like, Links links = Links::Followed);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  void write(std::string_view bytes);
  // The line followed by CR LF.
  void writeLine(std::string_view line);
  // Flushes the new content to the disk and renames it over the file.
  void commit();
  // As commit, for a file that must not exist yet: an existing entry of that name (even one
  // that cannot be read) is left as it is, and the creation fails with code 5.
  void commitAsNew();

 private:
  void flush();
  void finish();
  void fail(int err);

  std::string name_;
  std::string target_;  // the file replaced
  std::string temp_;
  int fd_ = -1;
  std::string pending_;
};

// Removes the program's own leftover temporary files (".kavo-" and six letters or digits) from
// the directory of name's file, its links followed; a file that a running change is writing
// is left alone.
void removeLeftoverTemporaryFiles(std::string_view name);

// Holds back the signals that end the program (SIGINT, SIGTERM, SIGHUP, SIGQUIT) for its
// lifetime, so that a file being written is finished first; a held signal comes at the end.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t former_;
};

// Every line of a text file, cut as nextLine cuts them.
std::vector<std::string> readTextLines(std::string_view name);
// How the lines of a file written whole end: CR LF as DOS writes them, or LF alone.
enum class LineEnd { CrLf, Lf };
// Creates or empties the file and writes the lines, each ended by CR LF or LF. Opening never
// waits (a FIFO without a reader is an error); a device or a FIFO is written, not cut to length.
void writeTextFile(std::string_view name, const std::vector<std::string>& lines,
                   LineEnd lineEnd = LineEnd::CrLf);
// Writes the lines to a new file that must not exist yet (see FileReplacement::commitAsNew).
void createTextFile(std::string_view name, const std::vector<std::string>& lines);
// Deletes the file; one that is not there (any more) is no error.
void deleteFileIfPresent(std::string_view name);

}  // namespace kavo
