/*
 * Searches each body's events over the local day, then turns the hours found into local clock
 * hours.
 */
#include "daily/local_rise_set.h"

namespace kavo {
namespace {

RiseSet inLocalClockHours(RiseSet events, const LocalDay& day) {
  for (std::optional<double>* hour : {&events.rise, &events.set}) {
    // An event that does not occur stays empty, and aboveAtStart passes through unchanged.
    if (*hour) *hour = localClockHours(day, **hour);
  }
  return events;
}

}  // namespace

DayRiseSet localRiseAndSetOfDay(const LocalDay& day, double longitudeEastDeg, double latitudeDeg) {
  const auto search = [&](Body body) {
    return inLocalClockHours(
        findRiseAndSet(body, day.startMjd, longitudeEastDeg, latitudeDeg, day.lengthHours), day);
  };
  return {search(Body::Moon), search(Body::Sun)};
}

}  // namespace kavo
