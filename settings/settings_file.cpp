#include "settings/settings_file.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <optional>

#include "text/dos_files.h"
#include "text/text_helpers.h"
#include "astro/time_angle.h"
#include "calendar/calendar.h"

namespace kavo {
namespace {

constexpr std::size_t CoordinateValueCapacity = 12;
constexpr std::size_t DateTextLength = 8;
constexpr std::size_t AgendaTextStart = 9;  // 0-based: character 9 (";") is skipped

// True when the upper case of the line's first n characters is key; a longer n than key means
// the line must end right after the key.
bool keyIs(std::string_view line, std::size_t n, std::string_view key) {
  return upperCase(characters(line, 0, n)) == key;
}

// The number of a LONG= or LAT= line: the value cut to 12 characters and trimmed.
std::int16_t readCoordinate(std::string_view rest, double& value) {
  return readReal(trim(characters(rest, 0, CoordinateValueCapacity)), value);
}

void applySettingsLine(std::string_view line, Settings& settings, ScreenColours& colours) {
  double v = 0;
  if (keyIs(line, 5, "LONG=")) {
    settings.coordinateStatus = readCoordinate(characters(line, 5, line.size()), v);
    settings.longitude = v == 0 ? 0.0 : -v;  // the file counts east positive
  } else if (keyIs(line, 4, "LAT=")) {
    settings.coordinateStatus = readCoordinate(characters(line, 4, line.size()), v);
    settings.latitude = v;
  } else if (keyIs(line, 9, "PAUSE=OUI")) {
    settings.pauseEnabled = true;
  } else if (keyIs(line, 7, "SON=0")) {
    settings.soundMode = SoundMode::None;
  } else if (keyIs(line, 6, "SON=2")) {
    settings.soundMode = SoundMode::Fm;
  } else if (keyIs(line, 8, "FICHIER=")) {
    const std::string_view rest = characters(line, 8, line.size());
    settings.reportFile = rest.starts_with('.') ? "" : trim(characters(rest, 0, ReportFileCapacity));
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

// MJD at 0 h of a DateText, with the year taken as 1900 + its two digits like the agenda lines.
double agendaToday(std::string_view date) {
  return modifiedJulianDate(textToInteger(characters(date, 0, 2)), textToInteger(characters(date, 3, 2)),
                            static_cast<std::int16_t>(1900 + textToInteger(characters(date, 6, 2))), 0);
}

// Drops agenda lines dated before today; keeps every other line.
LineRule dropPastAgendaLines(double today) {
  return [today](const std::string& line) -> std::optional<std::string> {
    if (isPastAgendaLine(line, today)) return std::nullopt;
    return line;
  };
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

bool loadSettings(Settings& settings, ScreenColours& colours) {
  if (!fileExists(SettingsFileName)) return false;
  for (const std::string& line : readTextLines(SettingsFileName))
    applySettingsLine(line, settings, colours);
  return true;
}

bool todaysAgendaLineText(std::string_view line, std::string_view todayDate, std::string& text) {
  if (line.substr(0, DateTextLength) != todayDate) return false;
  text = line.size() > AgendaTextStart ? std::string(line.substr(AgendaTextStart)) : "";
  return true;
}

std::vector<std::string> todaysAgendaTexts(std::string_view todayDate) {
  std::vector<std::string> texts;
  if (!fileExists(SettingsFileName)) return texts;
  std::string text;
  for (const std::string& line : readTextLines(SettingsFileName)) {
    if (todaysAgendaLineText(line, todayDate, text)) texts.push_back(text);
  }
  return texts;
}

void createDefaultSettingsFile() {
  // Never over a file that is there but could not be opened: that would lose the user's lines.
  createTextFile(SettingsFileName,
                  {"PAUSE=OUI", "COULEUR=OUI", "SON=1", "FICHIER=KAVO.TXT", "LONG=", "LAT="});
}

void saveBaseOptions(bool pauseEnabled, bool colourEnabled, SoundMode soundMode,
                     std::string_view reportName, std::string_view reportExtension) {
  const auto yesNo = [](bool yes) { return yes ? "OUI" : "NON"; };
  const std::string reportLine = "FICHIER=" + trim(reportName) + "." + trim(reportExtension);
  const char soundDigit = static_cast<char>('0' + static_cast<int>(soundMode));
  changeSettingsFile([&](const std::string& line) -> std::optional<std::string> {
    if (line.starts_with("PAUSE=")) return std::string("PAUSE=") + yesNo(pauseEnabled);
    if (line.starts_with("COULEUR=")) return std::string("COULEUR=") + yesNo(colourEnabled);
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

void addAgendaEntry(const AgendaEntry& entry, std::string_view todayDate) {
  changeSettingsFile(dropPastAgendaLines(agendaToday(todayDate)), {agendaLine(entry)});
}

void purgePastAgendaEntries(std::string_view todayDate) {
  changeSettingsFile(dropPastAgendaLines(agendaToday(todayDate)));
  deleteFile(BackupFileName);
}

bool isPastAgendaLine(std::string_view line, double today) {
  if (line.size() < 3 || line[2] != '/') return false;
  const std::int16_t day = textToInteger(characters(line, 0, 2));
  const std::int16_t month = textToInteger(characters(line, 3, 2));
  const auto year = static_cast<std::int16_t>(1900 + textToInteger(characters(line, 6, 2)));
  return modifiedJulianDate(day, month, year, 0) < today;
}

std::string agendaLine(const AgendaEntry& entry) {
  return twoDigits(entry.day) + "/" + twoDigits(entry.month) + "/" + twoDigits(entry.year2) + ";" +
         entry.text;
}

}  // namespace kavo
