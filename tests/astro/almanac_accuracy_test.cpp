// The almanac against PyEphem (tests/tools/almanac_reference.py): the Moon's principal phases
// and its illuminated fraction over two years, the equinoxes and solstices of those years, and
// civil twilight at 21 places from 66 south to 72 north on 26 dates. The largest differences
// are printed.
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
#include "astro/moon_phases.h"
#include "astro/rise_set.h"
#include "astro/seasons.h"
#include "astro/time_angle.h"

namespace kavo {
namespace {

constexpr double MinutesPerDay = 1440;
constexpr double DegreesPerRadian = 57.29577951308232;
constexpr double PhaseMinutes = 2;
constexpr double SeasonMinutes = 2;
constexpr double LightPercent = 1;
// Twilight holds within 2 minutes wherever the Sun crosses -6 degrees at 2 degrees an hour or
// faster; slower, the bound is the time the Sun takes to move 4' in altitude, as for sunrise.
constexpr double TwilightMinutes = 2;
constexpr double SteepDegreesPerHour = 2;
constexpr double GrazingArcMinutes = 4;
constexpr double SameEventMinutes = 60;

std::vector<std::vector<std::string>> referenceLines(const std::string& kind) {
  std::ifstream in(KAVO_TEST_SOURCE_DIR "/data/almanac-reference.tsv");
  std::vector<std::vector<std::string>> lines;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::vector<std::string> f;
    for (std::string field; fields >> field;) f.push_back(field);
    if (!f.empty() && f[0] == kind) lines.push_back(f);
  }
  return lines;
}

std::vector<double> mjdList(const std::string& field) {
  std::vector<double> list;
  if (field == "-") return list;
  std::istringstream in(field);
  for (std::string item; std::getline(in, item, ',');) list.push_back(std::stod(item));
  return list;
}

double minutesToNearest(double mjd, const std::vector<double>& reference) {
  double best = 1e9;
  for (const double r : reference) best = std::min(best, std::fabs(mjd - r) * MinutesPerDay);
  return best;
}

struct Largest {
  double value = 0;
  std::string where;
  int count = 0;
  void add(double v, const std::string& at) {
    ++count;
    if (v > value) value = v, where = at;
  }
};

TEST(AlmanacAccuracy, moonPhasesAgainstPyEphem) {
  const auto lines = referenceLines("phase");
  ASSERT_GT(lines.size(), 95u);  // four phases a lunation, two years
  const std::pair<const char*, MoonPhase> names[] = {{"new", MoonPhase::New},
                                                     {"first", MoonPhase::FirstQuarter},
                                                     {"full", MoonPhase::Full},
                                                     {"last", MoonPhase::LastQuarter}};
  Largest largest;
  for (const auto& f : lines) {
    ASSERT_EQ(f.size(), 3u);
    const double reference = std::stod(f[2]);
    SCOPED_TRACE(f[1] + " " + f[2]);
    const auto found = principalPhaseBetween(reference - 0.5, reference + 0.5);
    ASSERT_TRUE(found);
    const auto name = std::find_if(std::begin(names), std::end(names),
                                   [&](const auto& n) { return f[1] == n.first; });
    ASSERT_NE(name, std::end(names));
    EXPECT_EQ(found->phase, name->second);
    const double minutes = std::fabs(found->mjd - reference) * MinutesPerDay;
    EXPECT_LE(minutes, PhaseMinutes);
    largest.add(minutes, f[1] + " " + f[2]);
  }
  // Nothing between the reference phases: the next phase after each is the reference's next.
  std::vector<double> all;
  for (const auto& f : lines) all.push_back(std::stod(f[2]));
  std::sort(all.begin(), all.end());
  for (std::size_t i = 0; i + 1 < all.size(); ++i) {
    const auto next = principalPhaseBetween(all[i] + 0.01, all[i + 1] + 0.01);
    ASSERT_TRUE(next);
    EXPECT_LE(std::fabs(next->mjd - all[i + 1]) * MinutesPerDay, PhaseMinutes) << all[i];
  }
  std::cout << "phases: " << largest.count << ", largest difference " << largest.value << " min ("
            << largest.where << ")\n";
}

TEST(AlmanacAccuracy, illuminatedFractionAgainstPyEphem) {
  const auto lines = referenceLines("light");
  ASSERT_GT(lines.size(), 700u);
  Largest largest;
  int waxingTurns = 0;
  std::optional<bool> waxingBefore;
  double fractionBefore = 0;
  for (const auto& f : lines) {
    ASSERT_EQ(f.size(), 3u);
    const double mjd = std::stod(f[1]), reference = std::stod(f[2]);
    const MoonLight light = moonLightAt(mjd);
    const double percent = std::fabs(light.illuminatedFraction - reference) * 100;
    EXPECT_LE(percent, LightPercent) << f[1];
    largest.add(percent, f[1]);
    // Waxing is the reference's light growing to the next noon, away from the turns.
    if (waxingBefore && std::fabs(reference - fractionBefore) > 0.02) {
      EXPECT_EQ(*waxingBefore, reference > fractionBefore) << f[1];
    }
    if (waxingBefore && *waxingBefore != light.waxing) ++waxingTurns;
    waxingBefore = light.waxing;
    fractionBefore = reference;
  }
  EXPECT_GT(waxingTurns, 45);  // twice a lunation
  std::cout << "illuminated fraction: " << largest.count << " noons, largest difference "
            << largest.value << " % (" << largest.where << ")\n";
}

TEST(AlmanacAccuracy, equinoxesAndSolsticesAgainstPyEphem) {
  const auto lines = referenceLines("season");
  ASSERT_EQ(lines.size(), 8u);
  const char* names[] = {"march", "june", "september", "december"};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto& f = lines[i];
    ASSERT_EQ(f.size(), 3u);
    ASSERT_EQ(f[1], names[i % 4]);
    const int year = 2027 + static_cast<int>(i / 4);
    const double mjd = seasonStartMjd(year, static_cast<SeasonStart>(i % 4));
    const double minutes = std::fabs(mjd - std::stod(f[2])) * MinutesPerDay;
    EXPECT_LE(minutes, SeasonMinutes) << f[1] << " " << year;
    std::cout << f[1] << " " << year << ": " << minutes << " min\n";
  }
}

TEST(AlmanacAccuracy, civilTwilightAgainstPyEphem) {
  const auto lines = referenceLines("twilight");
  ASSERT_GT(lines.size(), 500u);
  Largest steep, grazing;
  int unreported = 0;
  for (const auto& f : lines) {
    ASSERT_EQ(f.size(), 6u);
    const double latitude = std::stod(f[1]), longitudeEast = std::stod(f[2]);
    const double mjd0 = std::stod(f[3]);
    const std::vector<double> dawns = mjdList(f[4]), dusks = mjdList(f[5]);
    const double cosLat = cosDeg(latitude), sinLat = sinDeg(latitude);
    const auto altitudeDeg = [&](double hour) {
      return std::asin(
                 detail::sineOfAltitude(Body::Sun, mjd0, hour, -longitudeEast, cosLat, sinLat)) *
             DegreesPerRadian;
    };
    const RiseSet r = findCivilTwilight(mjd0, longitudeEast, latitude);
    const auto check = [&](std::optional<double> event, const std::vector<double>& reference,
                           const std::vector<double>& otherKind, const char* kind) {
      const std::string at = std::string(kind) + ": " + f[1] + " " + f[2] + " " + f[3];
      if (event) {
        const double minutes = minutesToNearest(mjd0 + *event / 24, reference);
        const double rate =
            std::fabs(altitudeDeg(*event + 0.05) - altitudeDeg(*event - 0.05)) / 0.1;
        if (rate >= SteepDegreesPerHour) {
          EXPECT_LE(minutes, TwilightMinutes) << at;
          steep.add(minutes, at);
        } else {
          EXPECT_LE(minutes * rate, GrazingArcMinutes) << at;
          grazing.add(minutes, at);
        }
      }
      // A reference event of the day that the scan does not report is a second one of its kind
      // that day, or a dip through -6 degrees of under an hour; one in the day's last minute
      // may fall to the next day's search.
      for (const double e : reference) {
        if (e < mjd0 || e >= mjd0 + 1 - 1 / MinutesPerDay) continue;
        if (event && minutesToNearest(e, {mjd0 + *event / 24}) <= SameEventMinutes) continue;
        if (!event) {
          EXPECT_LE(minutesToNearest(e, otherKind), SameEventMinutes) << "missed " << at;
        }
        ++unreported;
      }
    };
    check(r.rise, dawns, dusks, "dawn");
    check(r.set, dusks, dawns, "dusk");
  }
  std::cout << "twilight crossing at 2 deg/h or faster: " << steep.count << ", largest difference "
            << steep.value << " min (" << steep.where << ")\n"
            << "grazing: " << grazing.count << ", largest " << grazing.value << " min ("
            << grazing.where << ")\nnot reported: " << unreported << "\n";
  EXPECT_GT(steep.count, 800);
}

}  // namespace
}  // namespace kavo
