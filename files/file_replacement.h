// Writing files: a new content put in place whole (the atomic replace), the report file written
// over in place, a new file that must not exist yet, and deletion. Every failure throws
// RuntimeError with the DOS code and the name as the program gives it.
#pragma once

#include <sys/stat.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "files/folder.h"

namespace kavo {

// A new content for a file, written to a hidden temporary file in the directory of the file
// it replaces (through symbolic links) and put in its place whole by commit. Until then the
// file is as it was; a replacement dropped without commit removes its temporary file.
class FileReplacement {
 public:
  enum class Links { Followed, NotFollowed };
  // like: the file whose mode, owner and group the new one takes where the user may set them
  // (none: the usual mode of a new file). With Links::Followed a link is followed only when it
  // belongs to the user the program runs as or to root (trustedPathOf); with
  // Links::NotFollowed a link of that name is itself the file replaced. The file replaced
  // gives the new one its extended attributes, except with Links::NotFollowed: a backup gets
  // them from the file it is the backup of (commitWithBackup).
  FileReplacement(const Folder& folder, std::string_view name, const struct stat* like,
                  Links links = Links::Followed);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  void write(std::string_view bytes);
  // The line followed by CR LF.
  void writeLine(std::string_view line);
  // The last byte written, or 0 before the first.
  char lastByte() const { return lastByte_; }
  // True once a byte was written.
  bool started() const { return started_; }
  // Flushes the new content and the temporary file to the disk, so that what follows is renames
  // alone; commit does it where it was not done.
  void prepare();
  // Flushes the new content to the disk and renames it over the file.
  void commit();
  // Puts this content in place of its file and backup in place of its own, as one change: both
  // are flushed first, so that a full disk changes neither file; the renames are made under a
  // lock on the folder (waited for 0.2 s at most), so that no two changes make theirs at once,
  // whatever becomes of the lock file of the changes. This content takes its file's
  // place by an exchange, which the kernel refuses where it would refuse the rename (nothing
  // is changed then), and which is undone unless the file displaced is `read` (same device and
  // inode): false, with nothing changed, when the file was replaced since it was read. Then the
  // backup is renamed; when that fails, the former file is put back. The former file's extended
  // attributes (access lists, security labels) go to the new one and to the backup where they
  // may.
  bool commitWithBackup(FileReplacement& backup, const struct stat& read);
  // As commit, for a file that must not exist yet: an existing entry of that name (even one
  // that cannot be read) is left as it is, and the creation fails with code 5.
  void commitAsNew();

 private:
  void flush();
  void fail(int err);
  // Puts the former file back after an exchange (the temporary name holds it).
  void undoExchange();

  std::string name_;
  std::string target_;  // the file replaced
  std::string temp_;
  int fd_ = -1;
  std::string pending_;
  char lastByte_ = 0;
  bool started_ = false;
  bool prepared_ = false;
};

// Removes the program's own leftover temporary files from the directory of name's file, its
// links followed: regular files of the program's temporary names whose writing process is gone
// and which no lock holds. Every other file stays.
void removeLeftoverTemporaryFiles(const Folder& folder, std::string_view name);

// How the lines of a file written whole end: CR LF as DOS writes them, or LF alone.
enum class LineEnd { CrLf, Lf };
// Creates or empties the file and writes the lines, each ended by CR LF or LF. Opening never
// waits (a FIFO without a reader is an error); a FIFO or a character device is written, not cut
// to length. Refused before a byte is written: a name with a control character (code 3); a link
// that trustedPathOf refuses, a file of another kind (a block device), the file really opened
// being one of notOver, and a new file that would be one of them by its name (code 5).
// beforeAWait, when given, is called before a write that may wait on its reader (a FIFO, a
// terminal), which the ending signals must then be able to end.
void writeTextFile(const Folder& folder, std::string_view name,
                   const std::vector<std::string>& lines,
                   std::initializer_list<std::string_view> notOver = {},
                   LineEnd lineEnd = LineEnd::CrLf,
                   const std::function<void()>& beforeAWait = nullptr);
// Writes the lines to a new file that must not exist yet (see FileReplacement::commitAsNew); a
// link to nowhere gets the file at its target, when it may be followed.
void createTextFile(const Folder& folder, std::string_view name,
                    const std::vector<std::string>& lines);
// Deletes the file; one that is not there (any more) is no error.
void deleteFileIfPresent(const Folder& folder, std::string_view name);

// The mode a file created in place gets: 0666 less the umask.
mode_t newFileMode();
// Writes every byte to fd, again after a signal and, when a non-blocking descriptor is full, as
// soon as it takes more; 0, or the errno of the write that failed. Async-signal-safe.
int writeAll(int fd, std::string_view bytes);

}  // namespace kavo
