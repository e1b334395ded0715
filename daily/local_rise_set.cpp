#include "daily/local_rise_set.h"

#include <cmath>

#include "astro/time_angle.h"

namespace kavo {
namespace {

constexpr double HoursPerDay = 24;
constexpr double MinutesPerDay = 24 * 60;

// True when the clock's minute shows the hour as 24:00, as the report's texts round it.
bool showsAsDayEnd(double clockHours) { return std::trunc(clockHours * 60 + 0.5) >= MinutesPerDay; }

// The events of a search from the day's start, in its clock's hours.
RiseSet inLocalClockHours(RiseSet events, const LocalDay& day) {
  for (std::optional<double>* hour : {&events.rise, &events.set}) {
    // An event that does not occur stays empty, and aboveAtStart passes through unchanged.
    if (*hour) *hour = localClockHours(day, **hour);
  }
  return events;
}

// The day's own events without those the minute shows as 24:00, which belong to the next day;
// those of the day before become this day's 0:00 where it has none of its own of that kind.
RiseSet eventsShownOn(RiseSet own, const std::optional<RiseSet>& before) {
  for (std::optional<double> RiseSet::*kind : {&RiseSet::rise, &RiseSet::set}) {
    std::optional<double>& hour = own.*kind;
    if (hour && showsAsDayEnd(*hour)) hour.reset();
    const std::optional<double> late = before ? (*before).*kind : std::nullopt;
    if (!hour && late && showsAsDayEnd(*late)) hour = *late - HoursPerDay;
  }
  return own;
}

// The events a search (from a start, over hours) finds on the day, as eventsShownOn keeps them.
template <typename Search>
RiseSet searchShownOn(const Search& search, const LocalDay& day,
                      const std::optional<LocalDay>& dayBefore) {
  const auto over = [&](const LocalDay& d) {
    return inLocalClockHours(search(d.startMjd, d.lengthHours), d);
  };
  std::optional<RiseSet> before;
  if (dayBefore) before = over(*dayBefore);
  return eventsShownOn(over(day), before);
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

DayRiseSet localRiseAndSetOfDay(const LocalDay& day, const std::optional<LocalDay>& dayBefore,
                                double longitudeEastDeg, double latitudeDeg) {
  const auto of = [&](Body body) {
    return searchShownOn(
        [&](double startMjd, double hours) {
          return findRiseAndSet(body, startMjd, longitudeEastDeg, latitudeDeg, hours);
        },
        day, dayBefore);
  };
  return {of(Body::Moon), of(Body::Sun)};
}

RiseSet localCivilTwilightOfDay(const LocalDay& day, const std::optional<LocalDay>& dayBefore,
                                double longitudeEastDeg, double latitudeDeg) {
  return searchShownOn(
      [&](double startMjd, double hours) {
        return findCivilTwilight(startMjd, longitudeEastDeg, latitudeDeg, hours);
      },
      day, dayBefore);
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
