// The day as one value: everything the daily report shows, computed from the date and time of
// one clock reading, the place and the settings before anything is drawn. The screen and the
// report file are two renderings of it (daily/daily_report.h).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "agenda/agenda_lines.h"
#include "astro/rise_set.h"
#include "calendar/calendar.h"
#include "calendar/date.h"
#include "daily/almanac.h"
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
  CalendarFacts facts;           // weekday, day of the year, week number
  std::string headerText;        // " Vendredi 05 Janvier 1996 ", CP437
  std::string clockText;         // HH:MM:SS of the reading, as the bar shows it
  std::string saint;             // empty for a date without one
  DayRiseSet riseSet;            // each body's rise and set: hours of UT on the date, or of the
                                 // local clock with HEURE=LOCALE
  std::string zoneAbbreviation;  // with HEURE=LOCALE the zone's name at noon; empty: UT
  std::string zoneNames;         // with HEURE=LOCALE the zones of the day in order, "CEST/CET"
  std::vector<std::string> agendaTexts;   // today's agenda texts in file order, CP437
  std::vector<AgendaEvent> comingEvents;  // those of the next RAPPEL= days, in date order
  std::string agendaText = " ";       // the report file's: today's texts joined, controls as "?"
  bool setupHint = false;             // no KAVO.DAT: the hint to run the configuration
  bool coordinateWarning = false;     // a coordinate in use was not a number
  std::optional<DayAlmanac> almanac;  // ALMANACH=OUI: the lines under the lower bar
  // An option value of KAVO.DAT that the program does not know, named under the report on the
  // screen (CP437), never in the report file.
  std::optional<std::string> optionNotice;
};

// With HEURE=LOCALE the local days the report needs, read from the machine's zone by the caller:
// the date's, and the day before's for the almanac's length of yesterday.
struct LocalDays {
  LocalDay day;
  std::optional<LocalDay> dayBefore;  // for the events of its last half minute, and yesterday
};

// The day's report of a date and time with what KAVO.DAT gave (the place in its settings); with
// HEURE=LOCALE the local days of the date in the machine's zone.
DayReport computeDayReport(const Date& date, const TimeOfDay& time, const SettingsReading& reading,
                           const std::optional<LocalDays>& localDays = std::nullopt);

}  // namespace kavo
