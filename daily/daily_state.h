// The values of one daily pass (settings, colours, today's texts) and their defaults. One
// DailyState is owned by the entry and passed to whoever needs it.
#pragma once

#include <string>

#include "calendar/date.h"
#include "daily/rise_set_texts.h"
#include "settings/settings.h"

namespace kavo {

struct ClockReading;

struct DailyState {
  Date today;
  std::string todayDate;  // DateText dd/mm/yy
  Settings settings;
  ScreenColours colours = ColourSet;
  bool settingsFileFound = false;  // KAVO.DAT was there when the pass began
  std::string todaysAgendaText = " ";
  RiseSetReport riseSet;
  std::string zoneAbbreviation;  // the local zone's name at noon with HEURE=LOCALE; empty: UT
  std::string saintText;
};

// Every value back to its default; today and todayDate from the reading of the clock.
void applyDefaults(DailyState& state, const ClockReading& now);

}  // namespace kavo
