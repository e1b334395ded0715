#include "settings/settings_reader.h"

#include <algorithm>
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

// True when the upper case of the line's first n characters is key; a longer n than key means
// the line must end right after the key.
bool keyIs(std::string_view line, std::size_t n, std::string_view key) {
  return upperCase(characters(line, 0, n)) == key;
}

// The first characters of the keys of the option lines, either case: other lines are passed over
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
    settings.place.longitudeEastDeg = readings.longitude->value.value_or(0);
  } else if (keyIs(line, 4, "LAT=")) {
    readings.latitude = detail::readCoordinate(characters(line, 4, line.size()));
    settings.place.latitudeNorthDeg = readings.latitude->value.value_or(0);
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

}  // namespace

namespace detail {

RealReading readCoordinate(std::string_view value) {
  std::string text = trim(characters(value, 0, CoordinateValueCapacity));
  std::replace(text.begin(), text.end(), ',', '.');  // the French decimal comma
  return readReal(text);
}

}  // namespace detail

namespace {

// The agenda lines' part of a reading: the days asked for, the events found on them, and the
// texts' encoding: CP437 for the screen, or UTF-8 for plain lines.
struct AgendaScan {
  Date first;
  int days = 0;
  std::vector<AgendaEvent>* events = nullptr;
  bool utf8Texts = false;
};

// A line as UTF-8 text, cut to 255 characters: a UTF-8 line as it stands, any other line turned
// from CP437.
std::string utf8LineText(std::string_view line) {
  if (!isUtf8Line(line)) return cp437TextToUtf8(line.substr(0, TextLineCapacity));
  std::size_t end = 0;
  for (std::size_t n = 0; n < TextLineCapacity && end < line.size(); ++n)
    end += utf8SequenceLength(line, end);
  return std::string(line.substr(0, end));
}

// The options of the file into settings and colours, the notice of an option value it does not
// know into notice, and the events of its agenda lines on the scan's days into the scan's events
// (file order); false without a file.
bool readSettingsFile(const Folder& folder, Settings& settings, ScreenColours& colours,
                      std::optional<std::string>& notice, const AgendaScan& scan) {
  TextFileReader file(folder, SettingsFileName, TextFileReader::Missing::IsNoFile);
  if (!file.found()) return false;
  CoordinateReadings readings;
  std::string line, storage;
  while (file.nextLine(line)) {
    if (mayHoldAnOption(line))
      applySettingsLine(line, lineText(line, storage), settings, colours, readings, notice);
    std::vector<AgendaEvent>& events = *scan.events;
    const std::size_t before = events.size();
    addAgendaEvents(line, scan.first, scan.days, events);
    // The text of a UTF-8 line is read as CP437, as every text the screen shows (plain lines
    // keep a UTF-8 line's own characters); most lines fall on none of the days and are never
    // turned.
    if (events.size() > before && (scan.utf8Texts || isUtf8Line(line))) {
      events.resize(before);
      if (scan.utf8Texts) addAgendaEvents(utf8LineText(line), scan.first, scan.days, events);
      else addAgendaEvents(lineText(line, storage), scan.first, scan.days, events);
    }
  }
  judgeCoordinates(readings, settings);
  return true;
}

}  // namespace

SettingsReading readSettingsOfDay(const Folder& folder, const Date& today) {
  SettingsReading r;
  // Today and the most days a reminder may take; RAPPEL= may stand anywhere in the file.
  std::vector<AgendaEvent> events;
  const AgendaScan scan{today, 1 + MostReminderDays, &events};
  r.found = readSettingsFile(folder, r.settings, r.colours, r.optionNotice, scan);
  const std::int32_t today0 = dayNumber(today);
  for (AgendaEvent& event : events) {
    const std::int32_t ahead = dayNumber(event.date) - today0;
    if (ahead == 0) r.todaysAgendaTexts.push_back(std::move(event.text));
    else if (ahead <= r.settings.reminderDays) r.comingEvents.push_back(std::move(event));
  }
  sortByDate(r.comingEvents);
  return r;
}

std::vector<AgendaEvent> readAgendaEvents(const Folder& folder, const Date& first, int days) {
  Settings settings;
  ScreenColours colours = ColourSet;
  std::vector<AgendaEvent> events;
  std::optional<std::string> notice;
  const AgendaScan scan{first, days, &events, true};
  readSettingsFile(folder, settings, colours, notice, scan);
  sortByDate(events);
  return events;
}

std::vector<ComingAgendaLine> readComingAgendaLines(const Folder& folder, const Date& today) {
  std::vector<ComingAgendaLine> coming;
  TextFileReader file(folder, SettingsFileName, TextFileReader::Missing::IsNoFile);
  std::string line, storage;
  for (std::size_t index = 0; file.found() && file.nextLine(line); ++index) {
    const std::optional<AgendaLineDate> date = agendaLineDate(line);
    if (!date) continue;
    if (const std::optional<Date> next = nextDateOf(*date, today)) {
      const std::string_view text = lineText(line, storage);
      coming.push_back({index, *next, std::string(text),
                        std::string(text.substr(std::min(date->textStart, text.size())))});
    }
  }
  std::stable_sort(coming.begin(), coming.end(), [](const auto& a, const auto& b) {
    return dayNumber(a.date) < dayNumber(b.date);
  });
  return coming;
}

}  // namespace kavo
