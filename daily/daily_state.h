// The values of one daily pass (settings, colours, today's texts) and their defaults. One
// DailyState is owned by the entry and passed to whoever needs it.
#pragma once

#include <string>

#include "astro/rise_set.h"
#include "settings/settings.h"

namespace kavo {

struct ClockReading;

struct DailyState {
  std::string todayDate;  // DateText dd/mm/yy
  Settings settings;
  ScreenColours colours = ColourSet;
  bool settingsFileFound = false;  // KAVO.DAT was there when the pass began
  std::string todaysAgendaText = " ";  // for the report file: control characters as "?"
  RiseSetReport riseSet;
  std::string saintText;
};

// Every value back to its default; todayDate from the reading of the clock.
void applyDefaults(DailyState& state, const ClockReading& now);

}  // namespace kavo
