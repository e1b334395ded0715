// The options of the daily run with their defaults, and the colour sets of the report.
#pragma once

#include <cstdint>
#include <string>

namespace kavo {

// The agenda alarm: 0 none, 1 PC speaker, 2 FM chip.
enum class SoundMode : std::uint8_t { None = 0, Speaker = 1, Fm = 2 };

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

}  // namespace kavo
