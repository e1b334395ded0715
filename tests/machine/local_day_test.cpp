#include "machine/local_day.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/time_zone.h"

namespace kavo {
namespace {

struct ZoneDay {
  const char* zone;
  int year, month, day;
  double startMjd;  // UT instant of the local day's first second
  double lengthHours;
  double startClockHours;
  double changeHour;              // hours from the start to the change of offset, or -1
  int offsetBefore, offsetAfter;  // seconds east
  const char* noon;
};

// The days the clocks change on, east and west of Greenwich, by an hour and by half an hour;
// a zone without summer time, and one that skips midnight. Start instants as the zone
// database gives them (00:00 CET of 28/03/2027 is 23:00 UT of the 27th, MJD 61491 + 23/24).
constexpr ZoneDay ClockChangeDays[] = {
    {"Europe/Paris", 2027, 3, 28, 61491 + 23.0 / 24, 23, 0, 2, 3600, 7200, "CEST"},
    {"Europe/Paris", 2027, 10, 31, 61708 + 22.0 / 24, 25, 0, 3, 7200, 3600, "CET"},
    {"Europe/Paris", 2027, 3, 27, 61490 + 23.0 / 24, 24, 0, -1, 3600, 3600, "CET"},
    {"Australia/Sydney", 2027, 4, 4, 61498 + 13.0 / 24, 25, 0, 3, 39600, 36000, "AEST"},
    {"Australia/Sydney", 2027, 10, 3, 61680 + 14.0 / 24, 23, 0, 2, 36000, 39600, "AEDT"},
    {"Australia/Lord_Howe", 2027, 4, 4, 61498 + 13.0 / 24, 24.5, 0, 2, 39600, 37800, "+1030"},
    {"Australia/Lord_Howe", 2027, 10, 3, 61680 + 13.5 / 24, 23.5, 0, 2, 37800, 39600, "+11"},
    {"Asia/Kathmandu", 2027, 3, 28, 61491 + 18.25 / 24, 24, 0, -1, 20700, 20700, "+0545"},
    {"America/St_Johns", 2027, 3, 14, 61478 + 3.5 / 24, 23, 0, 2, -12600, -9000, "NDT"},
    {"America/St_Johns", 2027, 11, 7, 61716 + 2.5 / 24, 25, 0, 2, -9000, -12600, "NST"},
    {"Asia/Tokyo", 2027, 3, 28, 61491 + 15.0 / 24, 24, 0, -1, 32400, 32400, "JST"},
    {"UTC", 2027, 3, 28, 61492, 24, 0, -1, 0, 0, "UTC"},
    // Chile moves from -04 to -03 at 00:00: the day begins at 01:00 and lasts 23 hours.
    {"America/Santiago", 2027, 9, 5, 61653 + 4.0 / 24, 23, 1, -1, -10800, -10800, "-03"},
};

constexpr double OneSecondInDays = 1.0 / 86400;

TEST(LocalDay, theDaysTheClocksChangeOn) {
  for (const ZoneDay& c : ClockChangeDays) {
    SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.day) + "/" + std::to_string(c.month));
    const test::ScopedTimeZone zone(c.zone);
    const LocalDay d = localDayOf(c.year, c.month, c.day);
    EXPECT_NEAR(d.startMjd, c.startMjd, OneSecondInDays / 2);
    EXPECT_DOUBLE_EQ(d.lengthHours, c.lengthHours);
    EXPECT_DOUBLE_EQ(d.startClockHours, c.startClockHours);
    EXPECT_EQ(d.noonAbbreviation, c.noon);
    ASSERT_FALSE(d.offsets.empty());
    EXPECT_EQ(d.offsets.front().secondsEast, c.offsetBefore);
    EXPECT_DOUBLE_EQ(d.offsets.front().fromHour, 0);
    if (c.changeHour < 0) {
      EXPECT_EQ(d.offsets.size(), 1u);
      continue;
    }
    ASSERT_EQ(d.offsets.size(), 2u);
    EXPECT_DOUBLE_EQ(d.offsets[1].fromHour, c.changeHour);
    EXPECT_EQ(d.offsets[1].secondsEast, c.offsetAfter);
    // Half an hour either side of the change: the clock before it, then the clock after it.
    const double shift = (c.offsetAfter - c.offsetBefore) / 3600.0;
    EXPECT_DOUBLE_EQ(localClockHours(d, c.changeHour - 0.5), c.changeHour - 0.5);
    EXPECT_DOUBLE_EQ(localClockHours(d, c.changeHour + 0.5), c.changeHour + 0.5 + shift);
    // The last instant of the day is just before the next local midnight.
    EXPECT_NEAR(localClockHours(d, c.lengthHours - 0.001), 24 - 0.001, 1e-9);
  }
}

TEST(LocalDay, theClockOfADayThatBeginsAtOne) {
  const test::ScopedTimeZone zone("America/Santiago");
  const LocalDay d = localDayOf(2027, 9, 5);
  EXPECT_DOUBLE_EQ(localClockHours(d, 0), 1);
  EXPECT_DOUBLE_EQ(localClockHours(d, 22.5), 23.5);
}

// The zone is read afresh for each day asked: a pass after a change of TZ sees the new zone.
TEST(LocalDay, eachDayReadsTheZoneAgain) {
  const test::ScopedTimeZone paris("Europe/Paris");
  EXPECT_EQ(localDayOf(2027, 7, 14).noonAbbreviation, "CEST");
  ::setenv("TZ", "Asia/Kathmandu", 1);
  EXPECT_EQ(localDayOf(2027, 7, 14).noonAbbreviation, "+0545");
}

}  // namespace
}  // namespace kavo
