// The settings file KAVO.DAT of a folder: reading the options, the scan for today's agenda lines, creating
// it with default lines, and the four changes the configuration screens make, each through the
// backup file KAVO.BAK. The file is read one line at a time, never whole. A line that is valid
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
#include <string>
#include <string_view>

#include "files/change_lock.h"
#include "files/folder.h"
#include "settings/settings.h"

namespace kavo {

inline constexpr std::string_view SettingsFileName = "KAVO.DAT";
inline constexpr std::string_view BackupFileName = "KAVO.BAK";

struct AgendaEntry {
  int day = 1;    // 1..31, written as two digits
  int month = 1;  // 1..12
  int year2 = 1;  // 1..99, the last two digits of the year
  std::string text;  // trimmed, at most 64 characters
};

// Reads the options of KAVO.DAT into settings and colours; false, and nothing read, when there
// is no file. A file that is there but cannot be read is a run-time error.
bool loadSettings(const Folder& folder, Settings& settings, ScreenColours& colours);
// An agenda text for the screen as the line holds it, and for the report file, which is sent
// on to other terminals, with each control character as "?".
using AgendaTextShow = std::function<void(const std::string& text, const std::string& reportText)>;
// Calls show with the texts of each agenda line dated todayDate (dd/mm/yy), in file order, the
// file open meanwhile; nothing without a file.
void showTodaysAgendaTexts(const Folder& folder, std::string_view todayDate, const AgendaTextShow& show);
// True when a file of that name would be KAVO.DAT or KAVO.BAK: the same file through any
// link, or the same name in this directory in any case.
bool isSettingsFileName(const Folder& folder, std::string_view name);
// Creates KAVO.DAT with its six default lines, under the lock of the changes; a KAVO.DAT made
// meanwhile by another session stays as it is.
void createDefaultSettingsFile(const Folder& folder, const LockWait& wait = {});
// Rewrites the PAUSE=, COULEUR=, SON= and FICHIER= lines from the base settings screen's answers.
void saveBaseOptions(const Folder& folder, bool pauseEnabled, bool colourEnabled, SoundMode soundMode,
                     std::string_view reportName, std::string_view reportExtension, const LockWait& wait = {});
// Rewrites the LONG= and LAT= lines when converted; otherwise passes the file through unchanged.
void saveCoordinates(const Folder& folder, bool converted, std::string_view longitudeText, std::string_view latitudeText,
                     const LockWait& wait = {});
// Drops agenda lines dated before todayDate (dd/mm/yy) and appends the entry's line.
void addAgendaEntry(const Folder& folder, const AgendaEntry& entry, std::string_view todayDate,
                    const LockWait& wait = {});
// Drops agenda lines dated before todayDate (dd/mm/yy) and deletes KAVO.BAK (already gone is
// no error); when no line is dropped, KAVO.DAT and KAVO.BAK stay as they are.
void purgePastAgendaEntries(const Folder& folder, std::string_view todayDate, const LockWait& wait = {});

// The text of an agenda line when it is dated today (its first 8 characters are exactly
// todayDate): the line from its tenth character on; otherwise false.
bool todaysAgendaLineText(std::string_view line, std::string_view todayDate, std::string& text);
// The agenda line of an entry: dd/mm/yy;text.
std::string agendaLine(const AgendaEntry& entry);
// True for an agenda line (third character "/") dated before today, an MJD at 0 h; its year is
// 1900 + its two digits, and a part that is not a number counts as 0.
bool isPastAgendaLine(std::string_view line, double today);
// The value of a LONG= or LAT= line (the rest after the key): cut to 12 characters, trimmed,
// a decimal comma read as a point, then read by readReal.
std::int16_t readCoordinate(std::string_view value, double& degrees);
// Reads a whole text as a real in decimal notation (sign, digits, optional point and decimals,
// optional exponent): 0 when it is one, else the 1-based position of the first character that
// does not fit (the length + 1 when the text stops short, so 1 for an empty text; also for a
// value too large for a real). value is 0 unless the text is a number.
std::int16_t readReal(std::string_view text, double& value);

}  // namespace kavo
