#include "daily/local_rise_set.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "calendar/calendar.h"
#include "calendar/date.h"
#include "daily/internal.h"
#include "support/time_zone.h"

namespace kavo {
namespace {

constexpr double UnixEpochMjd = 40587;
constexpr double SameEventHours = 1.0 / 60;  // the two searches sample other instants
constexpr double EdgeHours = 5.0 / 60;

struct Event {
  Body body;
  bool rise;
  double localHours;
};

// The events of the local date found another way: the UT days' searches around it, each
// instant turned into the local clock by the C library itself.
std::vector<Event> eventsByUtDays(const Date& date, double longitude, double latitude) {
  std::vector<Event> events;
  const double mjd0 = dayNumber(date);
  for (double mjd = mjd0 - 1; mjd <= mjd0 + 1; ++mjd) {
    const DayRiseSet day = riseAndSetOfDay(mjd, longitude, latitude);
    for (const auto& [body, rs] :
         {std::pair{Body::Moon, day.moon}, std::pair{Body::Sun, day.sun}}) {
      for (const auto& [rise, hour] : {std::pair{true, rs.rise}, std::pair{false, rs.set}}) {
        if (!hour) continue;
        const double seconds = (mjd - UnixEpochMjd) * 86400 + *hour * 3600;
        const std::time_t whole = static_cast<std::time_t>(std::floor(seconds));
        tm local{};
        localtime_r(&whole, &local);
        if (local.tm_year + 1900 != date.year || local.tm_mon + 1 != date.month ||
            local.tm_mday != date.day)
          continue;
        const double clock =
            local.tm_hour + local.tm_min / 60.0 + (local.tm_sec + seconds - whole) / 3600;
        events.push_back({body, rise, clock});
      }
    }
  }
  return events;
}

// The events the report shows for the local date: its own day, with the day before.
DayRiseSet shownOn(const Date& date, double longitude, double latitude) {
  const Date before = addDays(date, -1);
  return localRiseAndSetOfDay(localDayOf(date.year, date.month, date.day),
                              localDayOf(before.year, before.month, before.day), longitude,
                              latitude);
}

std::vector<Event> eventsOf(const DayRiseSet& day) {
  std::vector<Event> events;
  for (const auto& [body, rs] : {std::pair{Body::Moon, day.moon}, std::pair{Body::Sun, day.sun}}) {
    if (rs.rise) events.push_back({body, true, *rs.rise});
    if (rs.set) events.push_back({body, false, *rs.set});
  }
  return events;
}

std::string nameOf(const Event& e) {
  return std::string(e.body == Body::Moon ? "Moon " : "Sun ") + (e.rise ? "rise " : "set ") +
         std::to_string(e.localHours);
}

struct ChangeDay {
  const char* zone;
  Date date;
  double longitude, latitude;
  int eventsBeforeChange;  // events of the day before the clocks change
};

// The days the clocks change on, and two zones without summer time; the places are the
// zones' own, Lyon and St John's with a Moon event before the change.
const ChangeDay ChangeDays[] = {
    {"Europe/Paris", {2027, 3, 28}, 4.84, 45.76, 1},
    {"Europe/Paris", {2027, 10, 31}, 2.35, 48.85, 0},
    {"Australia/Sydney", {2027, 4, 4}, 151.21, -33.87, 0},
    {"Australia/Sydney", {2027, 10, 3}, 151.21, -33.87, 0},
    {"Australia/Lord_Howe", {2027, 4, 4}, 159.08, -31.55, 0},
    {"Australia/Lord_Howe", {2027, 10, 3}, 159.08, -31.55, 0},
    {"America/St_Johns", {2027, 3, 14}, -52.71, 47.56, 1},
    {"America/St_Johns", {2027, 11, 7}, -52.71, 47.56, 1},
    {"Asia/Kathmandu", {2027, 3, 28}, 85.32, 27.72, 0},
    {"Asia/Tokyo", {2027, 3, 28}, 139.69, 35.69, 0},
};

// Each event of the local day, before the change and after it, in the local clock of its own
// instant: the same as the UT days' events turned into local time one by one.
TEST(LocalRiseSet, theDaysTheClocksChangeOn) {
  for (const ChangeDay& c : ChangeDays) {
    SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.date.day) + "/" +
                 std::to_string(c.date.month));
    const test::ScopedTimeZone zone(c.zone);
    const LocalDay day = localDayOf(c.date.year, c.date.month, c.date.day);
    const std::vector<Event> local = eventsOf(shownOn(c.date, c.longitude, c.latitude));
    const std::vector<Event> reference = eventsByUtDays(c.date, c.longitude, c.latitude);
    // The local clock just after the change, which no event before it reaches; no change, none.
    const double changeClock =
        day.offsets.size() > 1 ? localClockHours(day, day.offsets[1].fromHour) : -1;
    int before = 0;
    for (const Event& e : local) {
      SCOPED_TRACE(nameOf(e));
      EXPECT_GE(e.localHours, 0);
      EXPECT_LT(e.localHours, 24);
      if (e.localHours < changeClock) ++before;
      bool matched = false;
      for (const Event& r : reference) {
        matched |= r.body == e.body && r.rise == e.rise &&
                   std::fabs(r.localHours - e.localHours) <= SameEventHours;
      }
      EXPECT_TRUE(matched) << "no such event in the UT days";
    }
    EXPECT_EQ(before, c.eventsBeforeChange);
    EXPECT_GE(local.size(), 3u);
    // Nothing of the day is missed, unless at its very ends.
    for (const Event& r : reference) {
      if (r.localHours < EdgeHours || r.localHours > 24 - EdgeHours) continue;
      bool found = false;
      for (const Event& e : local) found |= r.body == e.body && r.rise == e.rise;
      EXPECT_TRUE(found) << "missed " << nameOf(r);
    }
  }
}

// Paris on the spring change, as the user's clock shows it: the Sun rises at 7:29 CEST, which
// is 5:29 UT, and sets at 20:03 CEST; the Moon rises at 1:20 CET, before the change.
TEST(LocalRiseSet, lyonOnEasterSunday2027) {
  const test::ScopedTimeZone zone("Europe/Paris");
  const DayRiseSet d = shownOn({2027, 3, 28}, 4.84, 45.76);
  ASSERT_TRUE(d.sun.rise && d.sun.set && d.moon.rise);
  EXPECT_NEAR(*d.sun.rise, 7 + 29 / 60.0, 1 / 120.0);
  EXPECT_NEAR(*d.sun.set, 20 + 3 / 60.0, 1 / 120.0);
  EXPECT_NEAR(*d.moon.rise, 1 + 20 / 60.0, 1 / 120.0);
}

// An event of the last half minute of the local day would show 24:00: it shows the next day as
// 0:00 instead. Lyon's moonset of 2 February 2028 at 00:00:16 CET (PyEphem) is found at 23:59:4x
// by the scan; over four years no event of Lyon's local days shows 24:00, and each that the
// clock shows as 0:00 is the same instant as a search of the day before would have found.
TEST(LocalRiseSet, anEventThatWouldShow2400ShowsTheNextDayAt000) {
  const test::ScopedTimeZone zone("Europe/Paris");
  const DayRiseSet first = shownOn({2028, 2, 1}, 4.84, 45.76);
  const DayRiseSet second = shownOn({2028, 2, 2}, 4.84, 45.76);
  EXPECT_FALSE(first.moon.set);
  ASSERT_TRUE(second.moon.set);
  EXPECT_EQ(detail::formatEventTime(*second.moon.set).reportText, " 0:00");
  EXPECT_LT(*second.moon.set, 0);  // before the local midnight

  int atMidnight = 0;
  for (Date d{2027, 1, 1}; d.year < 2031; d = addDays(d, 1)) {
    const DayRiseSet events = shownOn(d, 4.84, 45.76);
    for (const std::optional<double>& e :
         {events.moon.rise, events.moon.set, events.sun.rise, events.sun.set}) {
      if (!e) continue;
      const std::string shown = detail::formatEventTime(*e).reportText;
      SCOPED_TRACE(longDateText(d.day, d.month, d.year) + " " + shown);
      EXPECT_NE(shown, "24:00");
      if (shown == " 0:00") ++atMidnight;
    }
  }
  EXPECT_GE(atMidnight, 1);
}

// A day's own events are those of the search from its local 00:00, to the bit: a day with no
// event near either midnight shows them all, as it did before an event could move to the next
// day.
TEST(LocalRiseSet, aDayWithoutEventsAtItsEndsKeepsItsTimes) {
  const test::ScopedTimeZone zone("Europe/Paris");
  const LocalDay day = localDayOf(2028, 2, 10);
  const DayRiseSet shown = shownOn({2028, 2, 10}, 4.84, 45.76);
  for (const Body body : {Body::Moon, Body::Sun}) {
    const RiseSet fromMidnight = findRiseAndSet(body, day.startMjd, 4.84, 45.76, day.lengthHours);
    const RiseSet& events = body == Body::Moon ? shown.moon : shown.sun;
    ASSERT_TRUE(fromMidnight.rise && fromMidnight.set && events.rise && events.set);
    EXPECT_EQ(*events.rise, localClockHours(day, *fromMidnight.rise));
    EXPECT_EQ(*events.set, localClockHours(day, *fromMidnight.set));
  }
}

// The search once started half a minute before the local day, which moved its samples and the
// times it gave: Paris's sunset of 4 May 2026, 21:10:16 CEST by PyEphem, showed 21:11.
TEST(LocalRiseSet, theSearchSamplesFromTheLocalMidnight) {
  const test::ScopedTimeZone zone("Europe/Paris");
  const DayRiseSet d = shownOn({2026, 5, 4}, 2.35, 48.85);
  ASSERT_TRUE(d.sun.set);
  EXPECT_EQ(detail::formatEventTime(*d.sun.set).reportText, "21:10");
}

// Row 9 names the zones of the day in the order they come: the repeated hour of 27 October 2024
// was CEST before it was CET.
TEST(LocalRiseSet, theZonesOfTheDayInTheirOrder) {
  const std::tuple<const char*, Date, const char*> cases[] = {
      {"Europe/Paris", {2024, 10, 27}, "CEST/CET"},
      {"Europe/Paris", {2027, 3, 28}, "CET/CEST"},
      {"Europe/Paris", {2027, 3, 29}, "CEST"},
      {"Australia/Lord_Howe", {2027, 4, 4}, "+11/+1030"},
      {"Asia/Kathmandu", {2027, 3, 28}, "+0545"},
  };
  for (const auto& [name, date, names] : cases) {
    SCOPED_TRACE(name);
    const test::ScopedTimeZone zone(name);
    EXPECT_EQ(zoneNamesOfDay(localDayOf(date.year, date.month, date.day)), names);
  }
  EXPECT_EQ(zoneNamesOfDay(utDayOf({2027, 3, 28})), "");
}

}  // namespace
}  // namespace kavo
