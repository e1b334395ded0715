// The program-wide values of the daily run (settings, colours, today's texts) and their
// defaults. One DailyState is owned by the entry and passed to whoever needs it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "devices/sound.h"

namespace kavo {

class Clock;


inline constexpr std::size_t ReportFileCapacity = 12;
inline constexpr std::int16_t NoCoordinateLine = 999;

struct Settings {
  bool pauseEnabled = false;
  bool colourEnabled = true;
  SoundMode soundMode = SoundMode::Speaker;
  std::string reportFile = "kavo.txt";  // capacity 12; empty: no report file
  double longitude = -2.2;              // degrees, positive west
  double latitude = 48.52;              // degrees, positive north
  // 999 no coordinate line; 0 the last one held a number; else the position of its first bad
  // character (1 for an empty value).
  std::int16_t coordinateStatus = NoCoordinateLine;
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

// Moon rise, Moon set, Sun rise, Sun set as the report file writes them.
using RiseSetTexts = std::array<std::string, 4>;

struct DailyState {
  std::string todayDate;  // DateText dd/mm/yy
  Settings settings;
  ScreenColours colours = ColourSet;
  std::string todaysAgendaText = " ";
  RiseSetTexts riseSetTexts;
  std::string saintText;
};

// Every program-wide value back to its default; todayDate from the clock.
void applyDefaults(DailyState& state, Clock& clock);

}  // namespace kavo
