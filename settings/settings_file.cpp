#include "settings/settings_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "calendar/calendar.h"
#include "files/change_lock.h"
#include "files/dos_files.h"
#include "files/ending_signals.h"
#include "files/file_names.h"
#include "files/file_replacement.h"
#include "files/program_end.h"
#include "settings/internal.h"
#include "text/cp437.h"
#include "text/text_helpers.h"
#include "text/utf8.h"

namespace kavo {
namespace {

using detail::RealReading;

constexpr std::size_t CoordinateValueCapacity = 12;
constexpr std::size_t DateTextLength = 8;
constexpr std::size_t AgendaTextStart = 9;  // 0-based: character 9 (";") is skipped

// True when the upper case of the line's first n characters is key; a longer n than key means
// the line must end right after the key.
bool keyIs(std::string_view line, std::size_t n, std::string_view key) {
  return upperCase(characters(line, 0, n)) == key;
}

// The first characters of the keys of loadSettings, either case: other lines are passed over
// without a look at their text.
bool mayHoldAnOption(std::string_view line) {
  if (line.empty()) return false;
  switch (line[0]) {
    case 'L':
    case 'l':
    case 'P':
    case 'p':
    case 'S':
    case 's':
    case 'F':
    case 'f':
    case 'C':
    case 'c':
    case 'H':
    case 'h': return true;
    default: return false;
  }
}

// The report name of a FICHIER= line as UTF-8: a UTF-8 line's bytes as they stand; in a CP437
// line (a name typed on the base settings screen) each byte from 80h up as its character.
std::string reportNameText(std::string_view name, bool utf8) {
  if (utf8) return std::string(name);
  std::string text;
  for (const char c : name) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte < 0x80) text += c;
    else appendUtf8(text, cp437ToCodePoint(byte));
  }
  return text;
}

// The readings of the last LONG= and of the last LAT= line, when there was one.
struct CoordinateReadings {
  std::optional<RealReading> longitude;
  std::optional<RealReading> latitude;
};

// The coordinate lines' verdict: none at all; else the longitude when its value was not read
// whole, else the latitude, else both read whole.
void judgeCoordinates(const CoordinateReadings& r, Settings& settings) {
  if (!r.longitude && !r.latitude) {
    settings.coordinateLines = CoordinateLines::Absent;
    return;
  }
  for (const std::optional<RealReading>& reading : {r.longitude, r.latitude}) {
    if (reading && !reading->value) {
      settings.coordinateLines = CoordinateLines::NotANumber;
      settings.badCoordinateCharacter = reading->badCharacter;
      return;
    }
  }
  settings.coordinateLines = CoordinateLines::ReadWhole;
}

// One line of the file: bytes as they stand, text as CP437 (the same for a CP437 line).
void applySettingsLine(std::string_view bytes, std::string_view line, Settings& settings,
                       ScreenColours& colours, CoordinateReadings& readings) {
  if (keyIs(line, 5, "LONG=")) {
    readings.longitude = detail::readCoordinate(characters(line, 5, line.size()));
    settings.longitudeEastDeg = readings.longitude->value.value_or(0);
  } else if (keyIs(line, 4, "LAT=")) {
    readings.latitude = detail::readCoordinate(characters(line, 4, line.size()));
    settings.latitudeDeg = readings.latitude->value.value_or(0);
  } else if (keyIs(line, 9, "PAUSE=OUI")) {
    settings.pauseEnabled = true;
  } else if (keyIs(line, 7, "SON=0")) {
    settings.soundMode = SoundMode::None;
  } else if (keyIs(line, 6, "SON=2")) {
    settings.soundMode = SoundMode::Fm;
  } else if (keyIs(line, 8, "FICHIER=")) {
    const std::string_view rest = characters(bytes, 8, bytes.size());
    settings.reportFile =
        rest.starts_with('.') ? "" : dosFileName(reportNameText(trim(rest), isUtf8Line(bytes)));
  } else if (keyIs(line, 11, "COULEUR=NON")) {
    settings.colourEnabled = false;
    colours = MonochromeSet;
  } else if (keyIs(line, 12, "HEURE=LOCALE")) {
    settings.localTime = true;
  } else if (keyIs(line, 13, "FETES=MOBILES")) {
    settings.movableFeasts = true;
  } else if (keyIs(line, 11, "SEMAINE=ISO")) {
    settings.isoWeeks = true;
  } else if (keyIs(line, 11, "CODAGE=UTF8")) {
    settings.utf8Report = true;
  }
}

// True when a number out of the range of a real (grammar checked) is too small rather than too
// large: strtod gives 0 or a subnormal for it, and HUGE_VAL for a large one.
bool tinyNumber(std::string_view number) {
  return std::fabs(std::strtod(std::string(number).c_str(), nullptr)) < 1.0;
}

// The line's bytes with each control character as "?": C0 and DEL, and in a UTF-8 line the C1
// codes, which terminals obey as well.
std::string controlsMarked(std::string_view line) {
  const bool utf8 = isUtf8Line(line);
  std::string out;
  out.reserve(line.size());
  for (std::size_t i = 0; i < line.size();) {
    std::size_t length = controlCharacterLength(line, i);
    if (length == 2 && !utf8) length = 0;  // in code page 437 these two bytes are letters
    out += length > 0 ? std::string_view("?") : line.substr(i, 1);
    i += std::max<std::size_t>(length, 1);
  }
  return out;
}

// What a change does with one line of KAVO.DAT.
enum class LineChange { Keep, Drop, Replace };
// Judges a line by its CP437 text; a replaced line's text goes to replacement.
using LineRule = std::function<LineChange(std::string_view line, std::string& replacement)>;

// After a change: KAVO.BAK stays, or is deleted (already gone is no error).
enum class Backup { Kept, Deleted };

// True when the file's bytes from offset at are the byte order mark.
bool startsWithMark(TextFileReader& file, off_t at) {
  for (std::size_t i = 0; i < Utf8ByteOrderMark.size(); ++i) {
    if (file.byteAt(at + static_cast<off_t>(i)) != Utf8ByteOrderMark[i]) return false;
  }
  return true;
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
// appended line; KAVO.BAK becomes the former file byte for byte. What the rule keeps is copied
// as its bytes stand, line ends, long lines and the bytes after a Ctrl-Z included; a replaced
// line keeps its own line end. Both new files are written whole before either is renamed into
// place, so a failure or a kill leaves KAVO.DAT as it was or as changed, never in between. A
// change that would delete the backup and changes nothing leaves both files as they are, and
// needs no right to write. False, with nothing changed, when KAVO.DAT was replaced since it was
// read: the change is to be made again on the new file.
bool changeSettingsFileOnce(const Folder& folder, const LockWait& wait, const LineRule& rule,
                            const std::optional<std::string>& appended, Backup backupAfter) {
  ChangeLock lock(folder, SettingsFileName, wait);
  TextFileReader settings(folder, SettingsFileName, TextFileReader::Missing::IsAnError);
  if (!appended && backupAfter == Backup::Deleted && !dropsAnyLine(folder, rule)) return true;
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
  bool lastKept = false;
  std::string line, storage, replacement;
  // The mark that starts a file is read past. When the first lines are dropped, the new file
  // gets the old file's mark, or one more before a line that begins with the mark's bytes, so
  // that every kept line keeps its text.
  const bool marked = startsWithMark(settings, 0);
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
    const LineChange change = rule(lineText(line, storage), replacement);
    dropping = change == LineChange::Drop;
    lastKept = !dropping;
    if (change == LineChange::Keep) continue;
    changedAny = true;
    beginNewFileAt(copied);
    settings.copyBytes(copied, settings.lineStart(), changed);
    if (change == LineChange::Replace) {
      changed.write(replacement);
      copied = settings.lineContentEnd();  // its own line end comes with the next copy
    }
  }
  const off_t textEnd = settings.textEnd();
  if (dropping) copied = textEnd;
  if (!changedAny && !appended && backupAfter == Backup::Deleted) {
    lock.release();  // nothing to purge
    return true;
  }
  beginNewFileAt(copied);
  settings.copyBytes(copied, textEnd, changed);
  if (appended) {
    // A last line without its line end gets one before the new line.
    if (lastKept && settings.lineContentEnd() == textEnd) changed.write("\r\n");
    changed.writeLine(*appended);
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

// The change on KAVO.DAT as it stands: made again while another session replaced the file
// between the reading and the rename (a lock file removed meanwhile lets two changes run).
void changeSettingsFile(const Folder& folder, const LockWait& wait, const LineRule& rule,
                        const std::optional<std::string>& appended = std::nullopt,
                        Backup backupAfter = Backup::Kept) {
  constexpr int Attempts = 100;
  for (int attempt = 0; attempt < Attempts; ++attempt) {
    if (changeSettingsFileOnce(folder, wait, rule, appended, backupAfter)) return;
  }
  throw RuntimeError{DosError::AccessDenied, std::string(SettingsFileName)};
}

// The agenda lines count their years from 1900, and so does today when they are compared.
constexpr int AgendaCentury = 1900;

// Drops agenda lines dated before today; keeps every other line.
LineRule dropPastAgendaLines(const Date& today) {
  return [today](std::string_view line, std::string&) {
    return detail::isPastAgendaLine(line, today) ? LineChange::Drop : LineChange::Keep;
  };
}

}  // namespace

namespace detail {

RealReading readReal(std::string_view text) {
  std::size_t i = 0;
  const auto digitsFrom = [&](std::size_t from) {
    std::size_t j = from;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
    return j;
  };
  const auto failAt = [](std::size_t index) {
    return RealReading{std::nullopt, static_cast<int>(index + 1)};
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t j = digitsFrom(i);
  if (j == i) return failAt(i);
  i = j;
  if (i < text.size() && text[i] == '.') i = digitsFrom(i + 1);
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    j = digitsFrom(i);
    if (j == i) return failAt(i);
    i = j;
  }
  if (i < text.size()) return failAt(i);
  // from_chars takes no "+" sign; the grammar above has been checked already.
  const std::string_view number = text.starts_with('+') ? text.substr(1) : text;
  double parsed = 0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), parsed);
  // A value too small for a real is 0; one too large is no number.
  const bool underflow = result.ec == std::errc::result_out_of_range && tinyNumber(number);
  if (underflow) parsed = 0;
  if ((result.ec != std::errc{} && !underflow) || !std::isfinite(parsed))
    return failAt(text.size());
  return {parsed, 0};
}

RealReading readCoordinate(std::string_view value) {
  std::string text = trim(characters(value, 0, CoordinateValueCapacity));
  std::replace(text.begin(), text.end(), ',', '.');  // the French decimal comma
  return readReal(text);
}

std::optional<std::string> todaysAgendaLineText(std::string_view line, std::string_view todayDate) {
  if (line.substr(0, DateTextLength) != todayDate) return std::nullopt;
  return line.size() > AgendaTextStart ? std::string(line.substr(AgendaTextStart)) : "";
}

bool isPastAgendaLine(std::string_view line, const Date& today) {
  if (line.size() < 3 || line[2] != '/') return false;
  const Date date{AgendaCentury + textToInteger(characters(line, 6, 2)),
                  textToInteger(characters(line, 3, 2)), textToInteger(characters(line, 0, 2))};
  return dayNumber(date) <
         dayNumber(Date{AgendaCentury + today.year % 100, today.month, today.day});
}

}  // namespace detail

namespace {

// The text of a line of the file when it is an agenda line dated todayDate.
std::optional<std::string> agendaTextOfToday(std::string_view line, std::string& storage,
                                             std::string_view todayDate) {
  // Most lines are told apart by their first bytes alone: ASCII ones read the same as text,
  // and most differ from the date in the first.
  const auto ascii = [](char c) { return (c & 0x80) == 0; };
  if (line.empty() || (ascii(line[0]) && line[0] != todayDate[0])) return std::nullopt;
  const std::string_view head = characters(line, 0, DateTextLength);
  const bool asciiHead = std::all_of(head.begin(), head.end(), ascii);
  if (asciiHead && head != todayDate) return std::nullopt;
  return detail::todaysAgendaLineText(lineText(line, storage), todayDate);
}

// The options of the file into settings and colours, and, with a todayDate, the text of the
// last agenda line of that date into lastAgendaText; false without a file.
bool readSettingsFile(const Folder& folder, Settings& settings, ScreenColours& colours,
                      const std::string* todayDate, std::optional<std::string>* lastAgendaText) {
  TextFileReader file(folder, SettingsFileName, TextFileReader::Missing::IsNoFile);
  if (!file.found()) return false;
  CoordinateReadings readings;
  std::string line, storage;
  while (file.nextLine(line)) {
    if (mayHoldAnOption(line))
      applySettingsLine(line, lineText(line, storage), settings, colours, readings);
    if (!todayDate) continue;
    // The report file is sent on to other terminals: its text has each control character as "?".
    if (agendaTextOfToday(line, storage, *todayDate)) {
      *lastAgendaText = agendaTextOfToday(controlsMarked(line), storage, *todayDate);
    }
  }
  judgeCoordinates(readings, settings);
  return true;
}

}  // namespace

bool loadSettings(const Folder& folder, Settings& settings, ScreenColours& colours) {
  return readSettingsFile(folder, settings, colours, nullptr, nullptr);
}

SettingsReading readSettingsOfDay(const Folder& folder, const Date& today) {
  SettingsReading r;
  const std::string todayDate = dateText(today.day, today.month, today.year);
  r.found = readSettingsFile(folder, r.settings, r.colours, &todayDate, &r.lastAgendaTextOfToday);
  return r;
}

void showTodaysAgendaTexts(const Folder& folder, const Date& today,
                           const std::function<void(const std::string&)>& show) {
  const std::string todayDate = dateText(today.day, today.month, today.year);
  TextFileReader file(folder, SettingsFileName, TextFileReader::Missing::IsNoFile);
  std::string line, storage;
  while (file.nextLine(line)) {
    if (const std::optional<std::string> text = agendaTextOfToday(line, storage, todayDate))
      show(*text);
  }
}

bool isSettingsFileName(const Folder& folder, std::string_view name) {
  return sameFileAsAny(folder, name, {SettingsFileName, BackupFileName});
}

void createDefaultSettingsFile(const Folder& folder, const LockWait& wait) {
  // Under the lock of the changes: a session that started at the same time made it already.
  const ChangeLock lock(folder, SettingsFileName, wait);
  if (fileExists(folder, SettingsFileName)) return;
  // Never over a file that is there but could not be opened: that would lose the user's lines.
  createTextFile(folder, SettingsFileName,
                 {"PAUSE=OUI", "COULEUR=OUI", "SON=1", "FICHIER=KAVO.TXT", "LONG=", "LAT="});
}

void saveBaseOptions(const Folder& folder, bool pauseEnabled, bool colourEnabled,
                     SoundMode soundMode, std::string_view reportName,
                     std::string_view reportExtension, const LockWait& wait) {
  const auto yesNo = [](bool yes) { return yes ? "OUI" : "NON"; };
  const std::string reportLine = "FICHIER=" + trim(reportName) + "." + trim(reportExtension);
  const char soundDigit = static_cast<char>('0' + static_cast<int>(soundMode));
  changeSettingsFile(folder, wait, [&](std::string_view line, std::string& replacement) {
    if (line.starts_with("PAUSE=")) {
      replacement = std::string("PAUSE=") + yesNo(pauseEnabled);
    } else if (line.starts_with("COULEUR=")) {
      replacement = std::string("COULEUR=") + yesNo(colourEnabled);
    } else if (line.starts_with("SON=")) {
      replacement = std::string("SON=") + soundDigit;
    } else if (line.starts_with("FICHIER=")) {
      replacement = reportLine;
    } else {
      return LineChange::Keep;
    }
    return LineChange::Replace;
  });
}

void saveCoordinates(const Folder& folder, const Coordinates& place, const LockWait& wait) {
  changeSettingsFile(folder, wait, [&](std::string_view line, std::string& replacement) {
    if (place.ok && line.starts_with("LONG=")) {
      replacement = "LONG=" + formatCoordinateText(place.longitudeEastDeg);
    } else if (place.ok && line.starts_with("LAT=")) {
      replacement = "LAT=" + formatCoordinateText(place.latitudeDeg);
    } else {
      return LineChange::Keep;
    }
    return LineChange::Replace;
  });
}

void addAgendaEntry(const Folder& folder, const AgendaEntry& entry, const Date& today,
                    const LockWait& wait) {
  changeSettingsFile(folder, wait, dropPastAgendaLines(today), detail::agendaLine(entry));
}

void purgePastAgendaEntries(const Folder& folder, const Date& today, const LockWait& wait) {
  changeSettingsFile(folder, wait, dropPastAgendaLines(today), std::nullopt, Backup::Deleted);
}

std::string detail::agendaLine(const AgendaEntry& entry) {
  return twoDigits(entry.day) + "/" + twoDigits(entry.month) + "/" + twoDigits(entry.year2) + ";" +
         entry.text;
}

}  // namespace kavo
