// The settings file KAVO.DAT of a folder: reading the options, the scan for today's agenda lines,
// creating it with default lines, and the four changes the configuration screens make, each through
// the backup file KAVO.BAK. The file is read one line at a time, never whole. A line that is valid
// UTF-8 is read as UTF-8 (its text turned into CP437); every other line is CP437.
// Every change holds the lock of KAVO.DAT's changes (KAVO.LCK beside it, see ChangeLock) from
// its reading to the rename of the new file, so that changes made at once by several sessions
// are made one after the other, and waits for it as LockWait says. It writes through symbolic
// links that belong to the user or to root, and keeps the file's mode, owner and group; a
// KAVO.DAT that the user may not write, and a KAVO.DAT that is one file with KAVO.BAK, are
// refused (code 5) with nothing changed. KAVO.BAK becomes a copy of the former KAVO.DAT byte
// for byte (a link of that name is replaced, never written through); the new KAVO.DAT keeps
// every byte it does not change as it stands. Every change takes typed values; nothing here
// touches the screen.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "calendar/date.h"
#include "files/change_lock.h"
#include "files/folder.h"
#include "geo/locator.h"
#include "settings/settings.h"

namespace kavo {

inline constexpr std::string_view SettingsFileName = "KAVO.DAT";
inline constexpr std::string_view BackupFileName = "KAVO.BAK";

struct AgendaEntry {
  int day = 1;       // 1..31, written as two digits
  int month = 1;     // 1..12
  int year2 = 1;     // 1..99, the last two digits of the year
  std::string text;  // trimmed, at most 64 characters
};

// What one reading of KAVO.DAT gives a day's report.
struct SettingsReading {
  bool found = false;  // KAVO.DAT was there
  Settings settings;
  ScreenColours colours = ColourSet;
  // The text of the last agenda line dated today, each control character "?" for the report file.
  std::optional<std::string> lastAgendaTextOfToday;
};

// Reads the options of KAVO.DAT into settings and colours; false, and nothing read, when there
// is no file. A file that is there but cannot be read is a run-time error.
bool loadSettings(const Folder& folder, Settings& settings, ScreenColours& colours);
// The options as loadSettings reads them and, in the same pass over the file, the text of the
// last agenda line dated today as showTodaysAgendaTexts finds it.
SettingsReading readSettingsOfDay(const Folder& folder, const Date& today);
// Calls show with the text of each agenda line dated today (its dd/mm/yy), in file order, the
// file open meanwhile; nothing without a file.
void showTodaysAgendaTexts(const Folder& folder, const Date& today,
                           const std::function<void(const std::string&)>& show);
// True when a file of that name would be KAVO.DAT or KAVO.BAK: the same file through any
// link, or the same name in this directory in any case.
bool isSettingsFileName(const Folder& folder, std::string_view name);
// Creates KAVO.DAT with its six default lines, under the lock of the changes; a KAVO.DAT made
// meanwhile by another session stays as it is.
void createDefaultSettingsFile(const Folder& folder, const LockWait& wait = {});
// Rewrites the PAUSE=, COULEUR=, SON= and FICHIER= lines from the base settings screen's answers.
void saveBaseOptions(const Folder& folder, bool pauseEnabled, bool colourEnabled,
                     SoundMode soundMode, std::string_view reportName,
                     std::string_view reportExtension, const LockWait& wait = {});
// Rewrites the LONG= and LAT= lines with the place (formatCoordinateText) when it is ok;
// otherwise passes the file through unchanged.
void saveCoordinates(const Folder& folder, const Coordinates& place, const LockWait& wait = {});
// Drops agenda lines dated before today and appends the entry's line.
void addAgendaEntry(const Folder& folder, const AgendaEntry& entry, const Date& today,
                    const LockWait& wait = {});
// Drops agenda lines dated before today and deletes KAVO.BAK (already gone is no error); when no
// line is dropped, KAVO.DAT and KAVO.BAK stay as they are.
void purgePastAgendaEntries(const Folder& folder, const Date& today, const LockWait& wait = {});

}  // namespace kavo
