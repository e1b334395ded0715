#include "app/settings_file.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <optional>

#include "app/dos_files.h"
#include "app/text_helpers.h"
#include "astro/time_angle.h"
#include "calendar/calendar.h"
#include "devices/cursor.h"

namespace kavo {
namespace {

constexpr std::size_t CoordinateValueCapacity = 12;

// Up to count characters of text from the 0-based position from (empty past the end).
std::string_view chars(std::string_view text, std::size_t from, std::size_t count) {
  if (from >= text.size()) return {};
  return text.substr(from, count);
}

// True when the upper case of the line's first n characters is key; a longer n than key means
// the line must end right after the key.
bool keyIs(std::string_view line, std::size_t n, std::string_view key) {
  return upperCase(chars(line, 0, n)) == key;
}

// The number of a LONG= or LAT= line: the value cut to 12 characters and trimmed.
std::int16_t readCoordinate(std::string_view rest, double& value) {
  return readReal(trim(chars(rest, 0, CoordinateValueCapacity)), value);
}

void applySettingsLine(std::string_view line, Settings& settings, ScreenColours& colours) {
  double v = 0;
  if (keyIs(line, 5, "LONG=")) {
    settings.coordinateStatus = readCoordinate(chars(line, 5, line.size()), v);
    settings.longitude = v == 0 ? 0.0 : -v;  // the file counts east positive
  } else if (keyIs(line, 4, "LAT=")) {
    settings.coordinateStatus = readCoordinate(chars(line, 4, line.size()), v);
    settings.latitude = v;
  } else if (keyIs(line, 9, "PAUSE=OUI")) {
    settings.pauseEnabled = true;
  } else if (keyIs(line, 7, "SON=0")) {
    settings.soundMode = SoundMode::None;
  } else if (keyIs(line, 6, "SON=2")) {
    settings.soundMode = SoundMode::Fm;
  } else if (keyIs(line, 8, "FICHIER=")) {
    const std::string_view rest = chars(line, 8, line.size());
    settings.reportFile = rest.starts_with('.') ? "" : trim(chars(rest, 0, ReportFileCapacity));
  } else if (keyIs(line, 11, "COULEUR=NON")) {
    settings.colourEnabled = false;
    colours = MonochromeSet;
  }
}

// The lines of KAVO.DAT, after writing them to KAVO.BAK.
std::vector<std::string> backUpSettings() {
  std::vector<std::string> lines = readTextLines(SettingsFileName);
  replaceTextFile(BackupFileName, lines);
  return lines;
}

// The change pattern: every line through the rule (nothing drops it), then the appended lines.
// KAVO.DAT is replaced whole, so a failure leaves it as it was.
using LineRule = std::function<std::optional<std::string>(const std::string&)>;
void changeSettingsFile(const LineRule& rule, const std::vector<std::string>& appended = {}) {
  std::vector<std::string> changed;
  for (const std::string& line : backUpSettings()) {
    if (std::optional<std::string> kept = rule(line)) changed.push_back(std::move(*kept));
  }
  changed.insert(changed.end(), appended.begin(), appended.end());
  replaceTextFile(SettingsFileName, changed);
}

// MJD at 0 h of today, with the year taken as 1900 + its two digits like the agenda lines.
double agendaToday(Clock& clock) {
  const std::string date = currentDateText(clock);
  return modifiedJulianDate(textToInteger(chars(date, 0, 2)), textToInteger(chars(date, 3, 2)),
                            static_cast<std::int16_t>(1900 + textToInteger(chars(date, 6, 2))), 0);
}

// Drops agenda lines dated before today; keeps every other line.
LineRule dropPastAgendaLines(double today) {
  return [today](const std::string& line) -> std::optional<std::string> {
    if (isPastAgendaLine(line, today)) return std::nullopt;
    return line;
  };
}

std::string twoDigits(int value) {
  value = std::abs(value) % 100;
  return {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

}  // namespace

std::int16_t readReal(std::string_view text, double& value) {
  value = 0;
  std::size_t i = 0;
  const auto digitsFrom = [&](std::size_t from) {
    std::size_t j = from;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
    return j;
  };
  const auto failAt = [&](std::size_t index) { return static_cast<std::int16_t>(index + 1); };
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
  if (result.ec != std::errc{} || !std::isfinite(parsed)) return failAt(text.size());
  value = parsed;
  return 0;
}

void loadSettings(Settings& settings, ScreenColours& colours) {
  if (!fileExists(SettingsFileName)) return;
  for (const std::string& line : readTextLines(SettingsFileName))
    applySettingsLine(line, settings, colours);
}

void createDefaultSettingsFile() {
  // Never over a file that is there but could not be opened: that would lose the user's lines.
  createTextFile(SettingsFileName,
                  {"PAUSE=OUI", "COULEUR=OUI", "SON=1", "FICHIER=KAVO.TXT", "LONG=", "LAT="});
}

void copySettingsToBackup() { backUpSettings(); }

void saveBaseOptions(Console& con, char pauseAnswer, char colourAnswer, char soundDigit,
                     std::string_view reportName, std::string_view reportExtension) {
  hideCursor(con);
  const auto answered = [](char answer, const std::string& line, std::string_view key) {
    if (answer == 'O' || answer == 'o') return std::string(key) + "OUI";
    if (answer == 'N' || answer == 'n') return std::string(key) + "NON";
    return line;
  };
  const std::string reportLine = "FICHIER=" + trim(reportName) + "." + trim(reportExtension);
  changeSettingsFile([&](const std::string& line) -> std::optional<std::string> {
    if (line.starts_with("PAUSE=")) return answered(pauseAnswer, line, "PAUSE=");
    if (line.starts_with("COULEUR=")) return answered(colourAnswer, line, "COULEUR=");
    if (line.starts_with("SON=")) return "SON=" + std::string(1, soundDigit);
    if (line.starts_with("FICHIER=")) return reportLine;
    return line;
  });
}

void saveCoordinates(bool converted, std::string_view longitudeText, std::string_view latitudeText) {
  changeSettingsFile([&](const std::string& line) -> std::optional<std::string> {
    if (converted && line.starts_with("LONG=")) return "LONG=" + std::string(longitudeText);
    if (converted && line.starts_with("LAT=")) return "LAT=" + std::string(latitudeText);
    return line;
  });
}

void addAgendaEntry(Console& con, Clock& clock, const AgendaEntry& entry) {
  hideCursor(con);
  changeSettingsFile(dropPastAgendaLines(agendaToday(clock)), {agendaLine(entry)});
}

void purgePastAgendaEntries(Clock& clock) {
  changeSettingsFile(dropPastAgendaLines(agendaToday(clock)));
  deleteFile(BackupFileName);
}

bool isPastAgendaLine(std::string_view line, double today) {
  if (line.size() < 3 || line[2] != '/') return false;
  const std::int16_t day = textToInteger(chars(line, 0, 2));
  const std::int16_t month = textToInteger(chars(line, 3, 2));
  const auto year = static_cast<std::int16_t>(1900 + textToInteger(chars(line, 6, 2)));
  return modifiedJulianDate(day, month, year, 0) < today;
}

std::string agendaLine(const AgendaEntry& entry) {
  return twoDigits(entry.day) + "/" + twoDigits(entry.month) + "/" + twoDigits(entry.year2) + ";" +
         entry.text;
}

}  // namespace kavo
