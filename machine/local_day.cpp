#include "machine/local_day.h"

#include <ctime>

namespace kavo {
namespace {

constexpr long SecondsPerHour = 3600;
constexpr long SecondsPerDay = 86400;
constexpr double UnixEpochMjd = 40587;  // 1 January 1970, 0 h UT
// Every zone's offset lies within this many seconds of UT (the zone database's span of
// offsets, -12 h to +14 h, with room for the local mean times of old dates).
constexpr long WidestOffset = 16 * SecondsPerHour;
constexpr int MostChangesInADay = 4;

// 0 h UT of a date: the C library counts the days, as it does for the zone's instants.
std::time_t midnightOf(int year, int month, int day) {
  tm civil{};
  civil.tm_year = year - 1900;
  civil.tm_mon = month - 1;
  civil.tm_mday = day;
  return timegm(&civil);
}

tm localAt(std::time_t t) {
  tm local{};
  localtime_r(&t, &local);
  return local;
}

// A date as one comparable number, yyyymmdd.
long dateKey(const tm& date) {
  return (date.tm_year + 1900L) * 10000 + (date.tm_mon + 1) * 100 + date.tm_mday;
}

long localDateKey(std::time_t t) { return dateKey(localAt(t)); }

// The first instant (to the second) in (low, high] at which pred holds, pred being false at low
// and true at high and turning true once.
template <typename Pred>
std::time_t firstInstant(std::time_t low, std::time_t high, Pred pred) {
  while (high - low > 1) {
    const std::time_t mid = low + (high - low) / 2;
    (pred(mid) ? high : low) = mid;
  }
  return high;
}

// The first instant of the local date whose civil midnight, read as UT, is midnightAsUt.
std::time_t firstInstantOfDate(std::time_t midnightAsUt, long dateKey) {
  const auto started = [dateKey](std::time_t t) { return localDateKey(t) >= dateKey; };
  // Mostly the midnight of the offset in force then: two readings tell it is the first instant.
  const std::time_t guess = midnightAsUt - localAt(midnightAsUt).tm_gmtoff;
  if (started(guess) && !started(guess - 1)) return guess;
  return firstInstant(midnightAsUt - WidestOffset, midnightAsUt + WidestOffset, started);
}

// The local day of a date in the zone as the C library last read it.
LocalDay localDayInZoneRead(int year, int month, int day) {
  const std::time_t midnight = midnightOf(year, month, day);
  const std::time_t nextMidnight = midnight + SecondsPerDay;
  tm nextDate{};
  gmtime_r(&nextMidnight, &nextDate);  // the civil date after, no zone involved
  const std::time_t start = firstInstantOfDate(midnight, year * 10000L + month * 100 + day);
  const std::time_t end = firstInstantOfDate(nextMidnight, dateKey(nextDate));

  LocalDay d;
  d.startMjd = UnixEpochMjd + static_cast<double>(start) / SecondsPerDay;
  d.lengthHours = static_cast<double>(end - start) / SecondsPerHour;
  d.startClockHours =
      static_cast<double>(start + localAt(start).tm_gmtoff - midnight) / SecondsPerHour;
  const auto zoneAt = [](std::time_t t) {
    const tm local = localAt(t);
    return ZoneOffset{0, static_cast<int>(local.tm_gmtoff),
                      local.tm_zone ? local.tm_zone : std::string()};
  };
  d.offsets.front() = zoneAt(start);
  // Each change of offset within the day, found from the one before.
  for (std::time_t from = start; d.offsets.size() <= MostChangesInADay;) {
    const long before = localAt(from).tm_gmtoff;
    if (localAt(end - 1).tm_gmtoff == before) break;
    from = firstInstant(from, end - 1,
                        [before](std::time_t t) { return localAt(t).tm_gmtoff != before; });
    ZoneOffset change = zoneAt(from);
    change.fromHour = static_cast<double>(from - start) / SecondsPerHour;
    d.offsets.push_back(change);
  }
  // Local noon: the civil noon less the offset in force then.
  const std::time_t nearNoon = start + 12 * SecondsPerHour;
  const tm noon = localAt(midnight + 12 * SecondsPerHour - localAt(nearNoon).tm_gmtoff);
  if (noon.tm_zone) d.noonAbbreviation = noon.tm_zone;
  return d;
}

}  // namespace

LocalDay localDayOf(int year, int month, int day) {
  tzset();
  return localDayInZoneRead(year, month, day);
}

std::pair<LocalDay, LocalDay> localDayAndDayBeforeOf(int year, int month, int day) {
  tzset();
  const std::time_t midnightBefore = midnightOf(year, month, day) - SecondsPerDay;
  tm before{};
  gmtime_r(&midnightBefore, &before);  // the civil date before, no zone involved
  return {localDayInZoneRead(year, month, day),
          localDayInZoneRead(before.tm_year + 1900, before.tm_mon + 1, before.tm_mday)};
}

double localClockHours(const LocalDay& localDay, double hoursFromStart) {
  int secondsEast = localDay.offsets.front().secondsEast;
  for (const ZoneOffset& o : localDay.offsets) {
    if (hoursFromStart >= o.fromHour) secondsEast = o.secondsEast;
  }
  return localDay.startClockHours + hoursFromStart +
         static_cast<double>(secondsEast - localDay.offsets.front().secondsEast) / SecondsPerHour;
}

}  // namespace kavo
