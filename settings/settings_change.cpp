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

// The change pattern, under the lock of KAVO.DAT: every line through the rule, then the
// appended lines; KAVO.BAK becomes the former file byte for byte. What the rule keeps is copied
// as its bytes stand, line ends, long lines and the bytes after a Ctrl-Z included; a replaced
// line keeps its own line end. Both new files are written whole before either is renamed into
// place, so a failure or a kill leaves KAVO.DAT as it was or as changed, never in between. A
// change that would delete the backup and changes nothing leaves both files as they are, and
// needs no right to write. False, with nothing changed, when KAVO.DAT was replaced since it was
// read: the change is to be made again on the new file.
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
  FileReplacement changed(folder, SettingsFileName, &settings.status());
  off_t copied = 0;       // the bytes before this offset are written or dropped
  bool dropping = false;  // the last line was dropped: its line end goes with it
  bool changedAny = false;
  off_t lastContentEnd = -1;  // where the last line's text ends (the reader's own moves on)
  std::string line, storage, replacement;
  // The mark that starts a file is read past. When the first lines are dropped, the new file
  // gets the old file's mark, or one more before a line that begins with the mark's bytes, so
  // that every kept line keeps its text.
  const bool marked = startsWithMark(settings, 0);
  // The lines a change writes take the file's own encoding: UTF-8 in a file that has its mark
  // or a UTF-8 line, so that the file stays one encoding; CP437 otherwise.
  const bool utf8 = marked || holdsUtf8Line(folder);
  const auto encoded = [utf8](const std::string& cp437Text) {
    return utf8 ? cp437TextToUtf8(cp437Text) : cp437Text;
  };
  const auto beginNewFileAt = [&](off_t from) {
    if (changed.started() || from == 0) return;
    if (marked || startsWithMark(settings, from)) changed.write(Utf8ByteOrderMark);
  };
  while (settings.nextLine(line)) {
    if (dropping) {
      copied = settings.lineStart();
      // A lone CR before the dropped lines and an empty line ended by LF after them would read
      // as one CR LF: the CR gets its LF, so that the empty line stays a line.
      if (changed.lastByte() == '\r' && line.empty() && settings.byteAt(copied) == '\n')
        changed.write("\n");
    }
    lastContentEnd = settings.lineContentEnd();
    const LineChange change = rule(lineText(line, storage), replacement);
    dropping = change == LineChange::Drop;
    if (change == LineChange::Keep) continue;
    changedAny = true;
    beginNewFileAt(copied);
    settings.copyBytes(copied, settings.lineStart(), changed);
    if (change == LineChange::Replace) {
      changed.write(encoded(replacement));
      copied = settings.lineContentEnd();  // its own line end comes with the next copy
    }
  }
  const off_t textEnd = settings.textEnd();
  if (dropping) copied = textEnd;
  if (!changedAny && appended.empty() &&
      (backupAfter == Backup::Deleted || unchanged == Unchanged::LeftAlone)) {
    lock.release();  // nothing to purge, or to change
    return true;
  }
  beginNewFileAt(copied);
  settings.copyBytes(copied, textEnd, changed);
  if (!appended.empty()) {
    // A last line without its line end gets one before the new lines.
    if (!dropping && lastContentEnd == textEnd) changed.write("\r\n");
    for (const std::string& added : appended) changed.writeLine(encoded(added));
  }
  settings.copyBytes(textEnd, -1, changed);  // the Ctrl-Z and what follows it
  // Never written through a link: a link of that name is replaced by the backup itself.
  FileReplacement backup(folder, BackupFileName, &settings.status(),
                         FileReplacement::Links::NotFollowed);
  settings.copyAllBytes(backup);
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
                        Unchanged unchanged) {
  constexpr int Attempts = 100;
  for (int attempt = 0; attempt < Attempts; ++attempt) {
    if (changeSettingsFileOnce(folder, wait, rule, appended, backupAfter, unchanged)) return;
  }
  throw RuntimeError{DosError::AccessDenied, std::string(SettingsFileName)};
}

}  // namespace kavo
