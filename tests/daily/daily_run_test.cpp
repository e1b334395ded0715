#include "daily/daily_run.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "daily/daily_run_support.h"
#include "support/temp_dir.h"

namespace kavo {
namespace {

struct PassResult {
  std::vector<std::string> reportLines;
  std::string timesRow;  // row 8 of the screen: day of the year and the four times
  std::int64_t endMs = 0;
};

// One pass without pause on 14 July 1996 at the given time, with an agenda line of the day and
// the speaker alarm (3.6 s).
PassResult passAt(int hour, int minute, int second) {
  test::TempDir dir;
  test::writeBytes("KAVO.DAT", test::dosLines({"SON=1", "LONG=2.35", "LAT=48.85", "14/07/96;Feu"}));
  TestDevices t;
  t.clock.set(1996, 7, 14, hour, minute, second);
  EXPECT_EQ(test::runDaily(t).how, test::RunEnd::Finished) << "the pass ends without pause";
  PassResult r;
  std::istringstream file(test::readBytes("kavo.txt"));
  for (std::string line; std::getline(file, line);) r.reportLines.push_back(line);
  r.timesRow = rowText(t.console.screen, 8);
  r.endMs = t.time.nowMs;
  return r;
}

// The rise and set search once read the clock again after the alarm: a run at 23:59:57 showed
// the Moon of 15 July (4:07 / 19:17) under the date of 14 July.
TEST(DailyPass, anAlarmPastMidnightGaveTheMoonTimesOfTheNextDay) {
  const PassResult late = passAt(23, 59, 57);
  const PassResult noon = passAt(12, 0, 0);
  ASSERT_GE(late.endMs, 3597) << "the alarm sounded, so the pass ended on 15 July";
  ASSERT_EQ(late.reportLines.size(), 11u);
  EXPECT_EQ(late.reportLines, noon.reportLines);
  EXPECT_EQ(late.timesRow, noon.timesRow);
  EXPECT_NE(late.reportLines[1].find("Dimanche 14 Juillet 1996"), std::string::npos);
  EXPECT_NE(late.reportLines[7].find(" 3:14   18:38"), std::string::npos) << late.reportLines[7];
}

}  // namespace
}  // namespace kavo
