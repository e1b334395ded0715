#include "settings/settings_change.h"

#include "files/dos_files.h"
#include "files/ending_signals.h"
#include "files/file_names.h"
#include "files/file_replacement.h"
#include "files/program_end.h"
#include "text/cp437.h"
#include "text/utf8.h"

namespace kavo {
namespace {

// True when the file's bytes from offset at are the byte order mark.
bool startsWithMark(TextFileReader& file, off_t at) {
  for (std::size_t i = 0; i < Utf8ByteOrderMark.size(); ++i) {
    if (file.byteAt(at + static_cast<off_t>(i)) != Utf8ByteOrderMark[i]) return false;
  }
  return true;
}

// True when the file holds a line of UTF-8 beyond ASCII.
bool holdsUtf8Line(const Folder& folder) {
  TextFileReader file(folder, SettingsFileName, TextFileReader::Missing::IsAnError);
  std::string line;
  while (file.nextLine(line)) {
    if (isUtf8Line(line)) return true;
  }
  return false;
}

// True when the rule drops a line of KAVO.DAT.
bool dropsAnyLine(const Folder& folder, const LineRule& rule) {
  TextFileReader settings(folder, SettingsFileName, TextFileReader::Missing::IsAnError);
  std::string line, storage, replacement;
  while (settings.nextLine(line)) {
    if (rule(lineText(line, storage), replacement) == LineChange::Drop) return true;
  }
  return false;
}

// The new KAVO.DAT made line by line from the old one, as each line's change comes: what the
// rule keeps is copied as its bytes stand, line ends, long lines and the bytes after a Ctrl-Z
// included, once the next change (or the end) comes; a replaced line keeps its own line end; a
// dropped line takes its line end with it.
class ChangedCopy {
 public:
  ChangedCopy(TextFileReader& settings, FileReplacement& changed, const Folder& folder)
      : settings_(settings),
        changed_(changed),
        marked_(startsWithMark(settings, 0)),
        // The lines a change writes take the file's own encoding: UTF-8 in a file that has its
        // mark or a UTF-8 line, so that the file stays one encoding; CP437 otherwise.
        utf8_(marked_ || holdsUtf8Line(folder)) {}

  // The change of the line the reader has just read (line, as its bytes stand).
  void take(const std::string& line, LineChange change, const std::string& replacement) {
    if (dropping_) joinAfterDroppedLines(line);
    lastContentEnd_ = settings_.lineContentEnd();
    dropping_ = change == LineChange::Drop;
    if (change == LineChange::Keep) return;
    changedAny_ = true;
    copyUpTo(settings_.lineStart());
    if (change == LineChange::Replace) {
      changed_.write(encoded(replacement));
      copied_ = settings_.lineContentEnd();  // its own line end comes with the next copy
    }
  }
  // True when a line was dropped or replaced.
  bool changedAny() const { return changedAny_; }
  // Once every line is taken: the rest of the text, the appended lines, then the Ctrl-Z and
  // what follows it.
  void finish(const std::vector<std::string>& appended) {
    const off_t textEnd = settings_.textEnd();
    if (dropping_) copied_ = textEnd;
    copyUpTo(textEnd);
    if (!appended.empty()) {
      // A last line without its line end gets one before the new lines.
      if (!dropping_ && lastContentEnd_ == textEnd) changed_.write("\r\n");
      for (const std::string& added : appended) changed_.writeLine(encoded(added));
    }
    settings_.copyBytes(textEnd, -1, changed_);
  }

 private:
  std::string encoded(const std::string& cp437Text) const {
    return utf8_ ? cp437TextToUtf8(cp437Text) : cp437Text;
  }
  // The bytes not yet copied, up to offset to. The mark that starts a file is read past: when
  // the first lines are dropped, the new file gets the old file's mark, or one more before a
  // line that begins with the mark's bytes, so that every kept line keeps its text.
  void copyUpTo(off_t to) {
    if (!changed_.started() && copied_ != 0 && (marked_ || startsWithMark(settings_, copied_)))
      changed_.write(Utf8ByteOrderMark);
    settings_.copyBytes(copied_, to, changed_);
    copied_ = to;
  }
  // The first line after dropped ones: copying goes on from its start. A lone CR before the
  // dropped lines and an empty line ended by LF after them would read as one CR LF: the CR
  // gets its LF, so that the empty line stays a line.
  void joinAfterDroppedLines(const std::string& line) {
    copied_ = settings_.lineStart();
    if (changed_.lastByte() == '\r' && line.empty() && settings_.byteAt(copied_) == '\n')
      changed_.write("\n");
  }

  TextFileReader& settings_;
  FileReplacement& changed_;
  const bool marked_;
  const bool utf8_;
  off_t copied_ = 0;       // the bytes before this offset are written or dropped
  bool dropping_ = false;  // the last line was dropped: its line end goes with it
  bool changedAny_ = false;
  off_t lastContentEnd_ = -1;  // where the last line's text ends (the reader's own moves on)
};

// The change pattern, under the lock of KAVO.DAT: every line through the rule, then the
// appended lines; KAVO.BAK becomes the former file byte for byte. Both new files are written
// whole before either is renamed into place, so a failure or a kill leaves KAVO.DAT as it was or
// as changed, never in between. A change that would delete the backup and changes nothing
// leaves both files as they are, and needs no right to write; so does, once its lines are read,
// any change that changes nothing with Unchanged::LeftAlone. False, with nothing changed, when
// KAVO.DAT was replaced since it was read: the change is to be made again on the new file.
bool changeSettingsFileOnce(const Folder& folder, const LockWait& wait, const LineRule& rule,
                            const std::vector<std::string>& appended, Backup backupAfter,
                            Unchanged unchanged) {
  ChangeLock lock(folder, SettingsFileName, wait);
  TextFileReader settings(folder, SettingsFileName, TextFileReader::Missing::IsAnError);
  if (appended.empty() && backupAfter == Backup::Deleted && !dropsAnyLine(folder, rule))
    return true;
  settings.requireWritable();
  // One file under both names: the backup would be the new file, or be deleted with it.
  if (sameFileAsAny(folder, SettingsFileName, {BackupFileName})) {
    throw RuntimeError{DosError::AccessDenied, std::string(BackupFileName)};
  }
  removeLeftoverTemporaryFiles(folder, SettingsFileName);
  removeLeftoverTemporaryFiles(folder, BackupFileName);
  const EndingSignalsHeld held;

  // The new file, every line through the rule.
  FileReplacement changed(folder, SettingsFileName, &settings.status());
  ChangedCopy copy(settings, changed, folder);
  std::string line, storage, replacement;
  while (settings.nextLine(line))
    copy.take(line, rule(lineText(line, storage), replacement), replacement);
  // appended is read once the rule has seen every line: it may have struck out lines there.
  if (!copy.changedAny() && appended.empty() &&
      (backupAfter == Backup::Deleted || unchanged == Unchanged::LeftAlone)) {
    lock.release();  // nothing to purge, or to change
    return true;
  }
  copy.finish(appended);

  // The backup, the former file byte for byte. Never written through a link: a link of that
  // name is replaced by the backup itself.
  FileReplacement backup(folder, BackupFileName, &settings.status(),
                         FileReplacement::Links::NotFollowed);
  settings.copyAllBytes(backup);

  // Both put in place, under the lock.
  lock.confirm();  // a lock file removed meanwhile: the lock is taken again for the renames
  if (!changed.commitWithBackup(backup, settings.status())) return false;
  if (backupAfter == Backup::Deleted) deleteFileIfPresent(folder, BackupFileName);
  lock.release();  // while the ending signals are still held: no lock file is left behind
  return true;
}

}  // namespace

// Made again while another session replaced the file between the reading and the rename (a lock
// file removed meanwhile lets two changes run).
void changeSettingsFile(const Folder& folder, const LockWait& wait, const LineRule& rule,
                        const std::vector<std::string>& appended, Backup backupAfter,
                        Unchanged unchanged, const std::function<void()>& startAgain) {
  constexpr int Attempts = 100;
  for (int attempt = 0; attempt < Attempts; ++attempt) {
    if (attempt > 0 && startAgain) startAgain();
    if (changeSettingsFileOnce(folder, wait, rule, appended, backupAfter, unchanged)) return;
  }
  throw RuntimeError{DosError::AccessDenied, std::string(SettingsFileName)};
}

}  // namespace kavo
