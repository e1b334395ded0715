// The machine's local calendar day as Universal Time, from the C library's time zone (TZ and
// the time zone database): when the day starts, how many hours it lasts, the offsets in force
// during it and the zone's name at noon. The zone is read when a day is asked for, never else;
// turning an hour of the day into the local clock's hour is pure.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kavo {

// The offset from UT in force from an instant of the day on.
struct ZoneOffset {
  double fromHour = 0;               // hours from the start of the day
  int secondsEast = 0;               // local time minus UT
  std::string abbreviation = "UTC";  // the zone's name with that offset: "CET", "CEST", "+0545"
};

struct LocalDay {
  double startMjd = 0;         // UT instant of local 00:00, as a Modified Julian Date
  double lengthHours = 24;     // to the next local 00:00: 23, 23.5, 24, 24.5 or 25
  double startClockHours = 0;  // the local clock at the start: 0 unless the zone skips 00:00
  std::vector<ZoneOffset> offsets{ZoneOffset{}};  // the first from hour 0, then each change
  std::string noonAbbreviation = "UTC";           // "CET", "CEST", "+0545"...
};

// The local day of a calendar date in the machine's zone; reads the zone afresh (tzset) once.
LocalDay localDayOf(int year, int month, int day);
// The local days of a date and of the day before it, the machine's zone read once for both.
std::pair<LocalDay, LocalDay> localDayAndDayBeforeOf(int year, int month, int day);
// The local clock's time of day, in hours, at an instant given in hours from the day's start,
// with the offset in force at that instant.
double localClockHours(const LocalDay& localDay, double hoursFromStart);

}  // namespace kavo
