// The settings file KAVO.DAT: reading the options, creating it with default lines, and the four
// changes the configuration screens make, each through the backup file KAVO.BAK.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/daily_state.h"

namespace kavo {

class Clock;
class Console;

inline constexpr std::string_view SettingsFileName = "KAVO.DAT";
inline constexpr std::string_view BackupFileName = "KAVO.BAK";

struct AgendaEntry {
  int day = 1;    // 1..31, written as two digits
  int month = 1;  // 1..12
  int year2 = 1;  // 1..99, the last two digits of the year
  std::string text;  // trimmed, at most 64 characters
};

// Reads the options of KAVO.DAT into settings and colours; nothing when there is no file.
void loadSettings(Settings& settings, ScreenColours& colours);
// Creates KAVO.DAT with its six default lines.
void createDefaultSettingsFile();
// Copies every line of KAVO.DAT into KAVO.BAK.
void copySettingsToBackup();
// Rewrites the PAUSE=, COULEUR=, SON= and FICHIER= lines from the base settings screen's answers.
void saveBaseOptions(Console& con, char pauseAnswer, char colourAnswer, char soundDigit,
                     std::string_view reportName, std::string_view reportExtension);
// Rewrites the LONG= and LAT= lines when converted; otherwise passes the file through unchanged.
void saveCoordinates(bool converted, std::string_view longitudeText, std::string_view latitudeText);
// Drops past agenda lines and appends the entry's line.
void addAgendaEntry(Console& con, Clock& clock, const AgendaEntry& entry);
// Drops past agenda lines and deletes KAVO.BAK.
void purgePastAgendaEntries(Clock& clock);

// The agenda line of an entry: dd/mm/yy;text.
std::string agendaLine(const AgendaEntry& entry);
// True for an agenda line (third character "/") dated before today, an MJD at 0 h; its year is
// 1900 + its two digits, and a part that is not a number counts as 0.
bool isPastAgendaLine(std::string_view line, double today);
// Reads a whole text as a real in decimal notation (sign, digits, optional point and decimals,
// optional exponent): 0 when it is one, else the 1-based position of the first character that
// does not fit (the length + 1 when the text stops short, so 1 for an empty text; also for a
// value too large for a real). value is 0 unless the text is a number.
std::int16_t readReal(std::string_view text, double& value);

}  // namespace kavo
