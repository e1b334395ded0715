// The day as one value: everything the daily report shows, computed from the date and time of
// one clock reading, the place and the settings before anything is drawn. The screen and the
// report file are two renderings of it (daily/daily_report.h).
#pragma once

#include <optional>
#include <string>

#include "astro/rise_set.h"
#include "calendar/calendar.h"
#include "calendar/date.h"
#include "machine/local_day.h"
#include "settings/settings_reader.h"

namespace kavo {

struct TimeOfDay {
  int hour = 0;
  int minute = 0;
  int second = 0;
};

struct DayReport {
  Date date;
  CalendarFacts facts;             // weekday, day of the year, week number
  std::string headerText;          // " Vendredi 05 Janvier 1996 ", CP437
  std::string clockText;           // HH:MM:SS of the reading, as the bar shows it
  std::string saint;               // empty for a date without one
  DayRiseSet riseSet;              // each body's rise and set: hours of UT on the date, or of the
                                   // local clock with HEURE=LOCALE
  std::string zoneAbbreviation;    // with HEURE=LOCALE the zone's name at noon; empty: UT
  std::string agendaText = " ";    // the last agenda text dated today, for the report file
  bool setupHint = false;          // no KAVO.DAT: the hint to run the configuration
  bool coordinateWarning = false;  // a coordinate in use was not a number
  // An option value of KAVO.DAT that the program does not know, named under the report on the
  // screen (CP437), never in the report file.
  std::optional<std::string> optionNotice;
};

// The day's report of a date and time with what KAVO.DAT gave (the place in its settings); with
// HEURE=LOCALE the local day of the date in the machine's zone, read by the caller.
DayReport computeDayReport(const Date& date, const TimeOfDay& time, const SettingsReading& reading,
                           const std::optional<LocalDay>& localDay = std::nullopt);

}  // namespace kavo
