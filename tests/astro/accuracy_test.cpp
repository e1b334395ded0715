// The hourly scan against an ephemeris of today's standard: PyEphem's rise and set times
// (tests/tools/ephemeris_reference.py, the almanac's definitions: upper limb, refraction,
// topocentric Moon) over 21 places from 66 south to 72 north and two years of dates, one every
// 29 days. The largest differences are printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "astro/internal.h"
#include "astro/rise_set.h"
#include "astro/time_angle.h"

namespace kavo {
namespace {

constexpr double MinutesPerDay = 1440;
constexpr double DegreesPerRadian = 57.29577951308232;
// The Sun's times hold within 2 minutes wherever it crosses the horizon at 2 degrees an hour
// or faster; slower, near the polar circles where it grazes the horizon, a small difference of
// altitude (the scan's fixed -50' against the day's refraction and radius) is many minutes, and
// the bound is the time the Sun takes to move 4' in altitude. The Moon's hold within 9 minutes.
constexpr double SunMinutes = 2;
constexpr double SteepDegreesPerHour = 2;
constexpr double GrazingArcMinutes = 4;
constexpr double MoonMinutes = 9;
// A reference event further than this from any the scan reports has no counterpart.
constexpr double SameEventMinutes = 60;

struct ReferenceDay {
  double latitude = 0, longitudeEast = 0, mjd0 = 0;
  Body body = Body::Sun;
  std::vector<double> rises, sets;  // MJDs, from 12 h before the day to 12 h after it
  std::string line;
};

std::vector<double> mjdList(const std::string& field) {
  std::vector<double> list;
  if (field == "-") return list;
  std::istringstream in(field);
  std::string item;
  while (std::getline(in, item, ',')) list.push_back(std::stod(item));
  return list;
}

std::vector<ReferenceDay> readReference() {
  std::ifstream in(KAVO_TEST_SOURCE_DIR "/data/ephemeris-reference.tsv");
  std::vector<ReferenceDay> days;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    ReferenceDay d;
    std::string body, rises, sets;
    fields >> d.latitude >> d.longitudeEast >> d.mjd0 >> body >> rises >> sets;
    d.body = body == "moon" ? Body::Moon : Body::Sun;
    d.rises = mjdList(rises);
    d.sets = mjdList(sets);
    d.line = line;
    days.push_back(d);
  }
  return days;
}

// Minutes from the instant to the nearest reference event.
double minutesToNearest(double mjd, const std::vector<double>& reference) {
  double best = 1e9;
  for (const double r : reference) best = std::min(best, std::fabs(mjd - r) * MinutesPerDay);
  return best;
}

// The largest difference seen among events of one kind.
struct Tally {
  explicit Tally(const char* n) : name(n) {}
  const char* name;
  int events = 0;
  double largestMinutes = 0;
  std::string where;
  void add(double minutes, const std::string& at) {
    ++events;
    if (minutes > largestMinutes) largestMinutes = minutes, where = at;
  }
};

TEST(Accuracy, riseAndSetAgainstPyEphem) {
  const std::vector<ReferenceDay> days = readReference();
  ASSERT_GT(days.size(), 1000u);
  Tally moon{"Moon"}, steepSun{"Sun, crossing at 2 deg/h or faster"}, grazingSun{"Sun, grazing"};
  int secondEvents = 0, shortExcursions = 0;
  for (const ReferenceDay& d : days) {
    const double cosLat = cosDeg(d.latitude), sinLat = sinDeg(d.latitude);
    const RiseSet r = findRiseAndSet(d.body, d.mjd0, d.longitudeEast, d.latitude);
    const auto altitudeDeg = [&](double hour) {
      return std::asin(
                 detail::sineOfAltitude(d.body, d.mjd0, hour, -d.longitudeEast, cosLat, sinLat)) *
             DegreesPerRadian;
    };
    const auto check = [&](std::optional<double> event, const std::vector<double>& reference,
                           const std::vector<double>& otherKind, const char* kind) {
      const bool found = event.has_value();
      const double hour = event.value_or(0);
      const std::string at = std::string(kind) + " at " + std::to_string(hour) + " h UT: " + d.line;
      if (found) {
        const double minutes = minutesToNearest(d.mjd0 + hour / 24, reference);
        const double degreesPerHour =
            std::fabs(altitudeDeg(hour + 0.05) - altitudeDeg(hour - 0.05)) / 0.1;
        if (d.body == Body::Moon) {
          moon.add(minutes, at);
          EXPECT_LE(minutes, MoonMinutes) << at;
        } else if (degreesPerHour >= SteepDegreesPerHour) {
          steepSun.add(minutes, at);
          EXPECT_LE(minutes, SunMinutes) << at;
        } else {
          grazingSun.add(minutes, at);
          EXPECT_LE(minutes * degreesPerHour, GrazingArcMinutes) << at;  // min x deg/h = arc-min
        }
      }
      // A reference event of the day that the scan does not report is a second one of its kind
      // that day (the scan reports one), or a dip above or below the horizon of under an hour.
      for (const double e : reference) {
        if (e < d.mjd0 || e >= d.mjd0 + 1) continue;
        if (found && minutesToNearest(e, {d.mjd0 + hour / 24}) <= SameEventMinutes) continue;
        if (found) {
          ++secondEvents;
        } else {
          EXPECT_LE(minutesToNearest(e, otherKind), SameEventMinutes) << "missed " << at;
          ++shortExcursions;
        }
      }
    };
    check(r.rise, d.rises, d.sets, "rise");
    check(r.set, d.sets, d.rises, "set");
  }
  for (const Tally* t : {&moon, &steepSun, &grazingSun}) {
    std::cout << t->name << ": " << t->events << " events, largest difference " << t->largestMinutes
              << " min (" << t->where << ")\n";
  }
  std::cout << "not reported: " << secondEvents << " second events of a kind in one day, "
            << shortExcursions << " dips of under an hour\n";
  EXPECT_GT(moon.events, 900);
  EXPECT_GT(steepSun.events, 900);
}

}  // namespace
}  // namespace kavo
