// The options of the daily run with their defaults, and the colour sets of the report.
#pragma once

#include <cstdint>
#include <string>

namespace kavo {

// The agenda alarm: 0 none, 1 PC speaker, 2 FM chip.
enum class SoundMode : std::uint8_t { None = 0, Speaker = 1, Fm = 2 };

inline constexpr std::int16_t NoCoordinateLine = 999;

struct Settings {
  bool pauseEnabled = false;
  bool colourEnabled = true;
  SoundMode soundMode = SoundMode::Speaker;
  std::string reportFile = "kavo.txt";  // UTF-8, the whole FICHIER= value; empty: none
  double longitude = -2.2;              // degrees, positive west
  double latitude = 48.52;              // degrees, positive north
  // 999 no coordinate line; 0 the longitude and the latitude in use were read whole (or are
  // the defaults); else the position of the first bad character of the last longitude value,
  // or else of the last latitude value, that was not a number (1 for an empty value).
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
