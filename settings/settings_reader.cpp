#include "settings/settings_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "agenda/agenda_lines.h"
#include "calendar/calendar.h"
#include "files/dos_files.h"
#include "files/file_names.h"
#include "settings/internal.h"
#include "settings/option_lines.h"
#include "settings/settings_change.h"
#include "text/cp437.h"
#include "text/text_helpers.h"
#include "text/utf8.h"

namespace kavo {
namespace {

using detail::RealReading;

constexpr std::size_t CoordinateValueCapacity = 12;
constexpr std::size_t DateTextLength = 8;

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
    case 'h':
    case 'R':
    case 'r':
    case 'A':
    case 'a':
    case ' ':
    case '\t': return true;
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

// One line of the file: bytes as they stand, text as CP437 (the same for a CP437 line). The first
// value of an option line that the program does not know is named in notice.
void applySettingsLine(std::string_view bytes, std::string_view line, Settings& settings,
                       ScreenColours& colours, CoordinateReadings& readings,
                       std::optional<std::string>& notice) {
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
  } else if (const std::optional<OptionLine> option = optionLineOf(line)) {
    if (!applyOptionLine(*option, settings) && !notice) notice = unknownOptionNotice(*option);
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
  return todaysAgendaLineText(lineText(line, storage), todayDate);
}

// The options of the file into settings and colours, the notice of an option value it does not
// know into notice, and, with a todayDate, the text of the last agenda line of that date into
// lastAgendaText; false without a file.
bool readSettingsFile(const Folder& folder, Settings& settings, ScreenColours& colours,
                      std::optional<std::string>& notice, const std::string* todayDate,
                      std::optional<std::string>* lastAgendaText) {
  TextFileReader file(folder, SettingsFileName, TextFileReader::Missing::IsNoFile);
  if (!file.found()) return false;
  CoordinateReadings readings;
  std::string line, storage;
  while (file.nextLine(line)) {
    if (mayHoldAnOption(line))
      applySettingsLine(line, lineText(line, storage), settings, colours, readings, notice);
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
  std::optional<std::string> notice;
  return readSettingsFile(folder, settings, colours, notice, nullptr, nullptr);
}

SettingsReading readSettingsOfDay(const Folder& folder, const Date& today) {
  SettingsReading r;
  const std::string todayDate = dateText(today.day, today.month, today.year);
  r.found = readSettingsFile(folder, r.settings, r.colours, r.optionNotice, &todayDate,
                             &r.lastAgendaTextOfToday);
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

}  // namespace kavo
