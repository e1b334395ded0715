// The one way KAVO.DAT is changed: every line through a rule, a line appended, under the lock of
// the changes (KAVO.LCK beside it, see ChangeLock) from its reading to the rename of the new
// file, so that changes made at once by several sessions are made one after the other. It writes
// through symbolic links that belong to the user or to root, and keeps the file's mode, owner
// and group; a KAVO.DAT that the user may not write, and a KAVO.DAT that is one file with
// KAVO.BAK, are refused (code 5) with nothing changed. KAVO.BAK becomes a copy of the former
// KAVO.DAT byte for byte (a link of that name is replaced, never written through); the new
// KAVO.DAT keeps every byte the rule does not change as it stands. The replaced and appended
// lines come as CP437 text and are written in the file's own encoding: UTF-8 when the file
// starts with the byte order mark or holds a UTF-8 line, CP437 otherwise.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "files/change_lock.h"
#include "files/folder.h"

namespace kavo {

inline constexpr std::string_view SettingsFileName = "KAVO.DAT";
inline constexpr std::string_view BackupFileName = "KAVO.BAK";

// What a change does with one line of KAVO.DAT.
enum class LineChange { Keep, Drop, Replace };
// Judges a line by its CP437 text; a replaced line's text goes to replacement.
using LineRule = std::function<LineChange(std::string_view line, std::string& replacement)>;

// After a change: KAVO.BAK stays, or is deleted (already gone is no error).
enum class Backup { Kept, Deleted };

// A change that changes no line and appends none: both files written all the same (KAVO.BAK a
// copy of KAVO.DAT), or both left as they are.
enum class Unchanged { Rewritten, LeftAlone };

// Passes every line of KAVO.DAT through the rule and appends the lines of appended, in order,
// after the last line (before a Ctrl-Z); KAVO.BAK becomes the former file. appended is read once
// the rule has seen every line, so that a rule may strike out there the lines it found. A change
// that would delete the backup and changes nothing leaves both files as they are, and so does
// any change that changes nothing with Unchanged::LeftAlone. When another session replaced the
// file meanwhile the change is made again on the new one, startAgain called before each pass so
// that a rule that counts or strikes out what it saw starts afresh.
void changeSettingsFile(const Folder& folder, const LockWait& wait, const LineRule& rule,
                        const std::vector<std::string>& appended = {},
                        Backup backupAfter = Backup::Kept,
                        Unchanged unchanged = Unchanged::Rewritten,
                        const std::function<void()>& startAgain = {});

}  // namespace kavo
