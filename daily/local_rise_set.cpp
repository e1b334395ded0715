#include "daily/local_rise_set.h"

#include "astro/time_angle.h"

namespace kavo {
namespace {

constexpr double HoursPerDay = 24;

// The events of a search that started half a minute before the day, in its clock's hours.
RiseSet inLocalClockHours(RiseSet events, const LocalDay& day) {
  for (std::optional<double>* hour : {&events.rise, &events.set}) {
    if (*hour) *hour = localClockHours(day, **hour - HalfMinuteDays * HoursPerDay);
  }
  return events;
}

}  // namespace

LocalDay utDayOf(const Date& date) {
  LocalDay day;
  day.startMjd = todayMjd(date);
  day.offsets.front().abbreviation.clear();
  day.noonAbbreviation.clear();
  return day;
}

double firstInstantShownOn(const LocalDay& day) { return day.startMjd - HalfMinuteDays; }

double endOfInstantsShownOn(const LocalDay& day) {
  return day.startMjd + day.lengthHours / HoursPerDay - HalfMinuteDays;
}

double clockHoursAt(const LocalDay& day, double mjd) {
  return localClockHours(day, (mjd - day.startMjd) * HoursPerDay);
}

DayRiseSet localRiseAndSetOfDay(const LocalDay& day, double longitudeEastDeg, double latitudeDeg) {
  const auto search = [&](Body body) {
    return inLocalClockHours(findRiseAndSet(body, firstInstantShownOn(day), longitudeEastDeg,
                                            latitudeDeg, day.lengthHours),
                             day);
  };
  return {search(Body::Moon), search(Body::Sun)};
}

RiseSet localCivilTwilightOfDay(const LocalDay& day, double longitudeEastDeg, double latitudeDeg) {
  return inLocalClockHours(
      findCivilTwilight(firstInstantShownOn(day), longitudeEastDeg, latitudeDeg, day.lengthHours),
      day);
}

std::string zoneNamesOfDay(const LocalDay& day) {
  std::string names;
  std::string last;
  for (const ZoneOffset& o : day.offsets) {
    if (o.abbreviation == last) continue;
    if (!names.empty()) names += '/';
    names += o.abbreviation;
    last = o.abbreviation;
  }
  return names;
}

}  // namespace kavo
