// The options of the daily run with their defaults, and the colour sets of the report.
#pragma once

#include <cstdint>
#include <string>

#include "geo/place.h"

namespace kavo {

// The agenda alarm: 0 none, 1 PC speaker, 2 FM chip.
enum class SoundMode : std::uint8_t { None = 0, Speaker = 1, Fm = 2 };

// What the LONG= and LAT= lines gave the coordinates in use.
enum class CoordinateLines : std::uint8_t {
  Absent,      // no coordinate line: the defaults
  ReadWhole,   // both values in use were read whole (or are the defaults)
  NotANumber,  // a value in use was not a number; it counts 0
};

struct Settings {
  bool pauseEnabled = false;
  bool colourEnabled = true;
  SoundMode soundMode = SoundMode::Speaker;
  std::string reportFile = "kavo.txt";  // UTF-8, the whole FICHIER= value; empty: none
  Place place{2.2, 48.52};              // LONG= and LAT=
  CoordinateLines coordinateLines = CoordinateLines::Absent;
  // With NotANumber: the 1-based position of the first bad character of the last longitude
  // value, or else of the last latitude value, that was not a number (1 for an empty value).
  int badCoordinateCharacter = 0;
  // The calendar of the user's own clock and country, each off unless KAVO.DAT turns it on.
  bool localTime = false;      // HEURE=LOCALE: rise and set in the machine's local time
  bool movableFeasts = false;  // FETES=MOBILES: the feasts that move with Easter, this year's
  bool isoWeeks = false;       // SEMAINE=ISO: the week number of ISO 8601
  bool utf8Report = false;     // CODAGE=UTF8: the report file in UTF-8 with LF line ends
  // What the daily page adds, each off unless KAVO.DAT turns it on.
  int reminderDays = 0;  // RAPPEL=N: the agenda events of the next N days (1..31); 0 none
  bool almanac = false;  // ALMANACH=OUI: the Moon's phase, the day's length, twilight, seasons
};

// The six colour numbers of the daily report.
struct ScreenColours {
  int background;
  int barBackground;
  int agendaForeground;
  int versionForeground;
  int exitForeground;
  int textForeground;
};

inline constexpr ScreenColours ColourSet{0, 1, 3, 4, 7, 14};
inline constexpr ScreenColours MonochromeSet{0, 0, 7, 7, 7, 7};

}  // namespace kavo
