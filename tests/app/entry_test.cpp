#include "app/entry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "daily/daily_run_support.h"
#include "devices/memory_devices.h"
#include "support/temp_dir.h"

namespace kavo {
namespace {

CommandLine commandLineOf(const std::vector<std::string>& args) {
  ParsedCommandLine parsed = parseCommandLine(args);
  EXPECT_FALSE(parsed.error) << *parsed.error;
  return parsed.line;
}

// A text of the screen that each run mode draws first, where it draws it.
struct ScreenMark {
  int row;
  std::string text;
};

ScreenMark markOf(RunMode mode) {
  switch (mode) {
    case RunMode::Daily: return {2, "KAVO V 2.00"};
    case RunMode::Configuration: return {18, "CONFIGURATION DE KAVO.EXE,"};
    case RunMode::Usage: return {19, "KAVO V 2.00,"};
  }
  return {0, ""};
}

// Only the mode argument counts: the configuration words in any case, and everything else is
// the usage screen. What begins with "--" is an option (tests/app/options_test.cpp).
TEST(Entry, firstArgumentChoosesTheRunMode) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    RunMode mode;
  };
  // clang-format off
  const Case cases[] = {
      {"no argument",                    {},                        RunMode::Daily},
      {"/SETUP",                         {"/SETUP"},                RunMode::Configuration},
      {"/setup in lower case",           {"/setup"},                RunMode::Configuration},
      {"/Config in mixed case",          {"/Config"},               RunMode::Configuration},
      {"/CONFIG, then a further one",    {"/CONFIG", "--version"},  RunMode::Configuration},
      {"--version second",               {"x", "--version"},        RunMode::Usage},
      {"-version",                       {"-version"},              RunMode::Usage},
      {"/SETUPX",                        {"/SETUPX"},               RunMode::Usage},
      {"SETUP without its slash",        {"SETUP"},                 RunMode::Usage},
      {"-config",                        {"-config"},               RunMode::Usage},
      {"an empty argument",              {""},                      RunMode::Usage},
      {"two arguments",                  {"x", "y"},                RunMode::Usage},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(runModeOf(c.args), c.mode);
    // The program run for these arguments draws that mode's screen (no key: it ends at the
    // first key wait, or at the end of a daily run without pause).
    test::TempDir dir;
    TestDevices t;
    t.clock.set(1996, 7, 14, 8, 30, 15);
    EXPECT_EQ(runProgram(t.devices, currentFolder(), commandLineOf(c.args)), 0);
    const ScreenMark mark = markOf(c.mode);
    EXPECT_NE(rowText(t.console.screen, mark.row).find(mark.text), std::string::npos)
        << "row " << mark.row << ": " << rowText(t.console.screen, mark.row);
  }
}

// --date draws the report of that day as the daily run of that day draws it, with that day's
// agenda text, but writes no report file, sounds nothing and never waits.
TEST(Entry, anotherDaysReportIsThatDaysRunWithoutFileAlarmOrWait) {
  const std::string settings = test::dosLines({"PAUSE=OUI", "SON=1", "LONG=2.35", "LAT=48.85",
                                               "14/07/26;Feu d artifice", "15/07/26;Lendemain"});
  test::TempDir dir;
  test::writeBytes("KAVO.DAT", settings);
  TestDevices thatDay;
  thatDay.clock.set(2026, 7, 14, 21, 0, 0);
  runProgram(thatDay.devices, currentFolder(), commandLineOf({"--no-pause"}));
  ASSERT_TRUE(test::exists("kavo.txt"));
  ASSERT_EQ(std::remove("kavo.txt"), 0);

  TestDevices t;
  t.clock.set(1996, 1, 5, 8, 30, 15);
  EXPECT_EQ(runProgram(t.devices, currentFolder(), commandLineOf({"--date=2026-07-14"})), 0);
  for (int row = 1; row <= ScreenRows; ++row) {
    EXPECT_EQ(rowText(test::withoutClock(t.console.screen), row),
              rowText(test::withoutClock(thatDay.console.screen), row))
        << "row " << row;
  }
  EXPECT_NE(rowText(t.console.screen, 10).find("Feu d artifice"), std::string::npos);
  EXPECT_EQ(rowText(t.console.screen, 12).substr(35, 8), "08:30:15")
      << "the clock's own time of day";
  EXPECT_TRUE(t.sound.events.empty());
  EXPECT_EQ(t.time.nowMs, 0) << "no alarm, no wait";
  EXPECT_EQ(test::filesIn(), std::vector<std::string>{"KAVO.DAT"});
  EXPECT_EQ(test::readBytes("KAVO.DAT"), settings);
}

TEST(Entry, versionLineIsTheNameAndTheVersionOfTheScreens) {
  EXPECT_EQ(versionLine(), "kavo 2.00\n");
}

// The list once read a UTF-8 line through CP437 as the screen does: "œ" came out "oe", "€" as
// "EUR", an emoji and a CJK character as "?". Its lines now carry a UTF-8 line's own characters;
// a CP437 line is turned from CP437.
TEST(Entry, theAgendaListKeepsTheCharactersOfAUtf8Line) {
  test::TempDir dir;
  test::writeBytes("KAVO.DAT", test::dosLines({
                                   "01/03;C\xC5\x93ur \xE2\x82\xAC \xF0\x9F\x8E\x82 \xE7\x94\x9F",
                                   "02/03;caf\x82 \x9C",  // CP437: é, £
                                   "03/03;tab\there \xC3\xA9",
                               }));
  EXPECT_EQ(agendaListText(currentFolder(), Date{2027, 3, 1}, 3),
            "2027-03-01 C\xC5\x93ur \xE2\x82\xAC \xF0\x9F\x8E\x82 \xE7\x94\x9F\n"
            "2027-03-02 caf\xC3\xA9 \xC2\xA3\n"
            "2027-03-03 tab?here \xC3\xA9\n");
}

TEST(Entry, theAgendaListIsEachEventOfTheDaysInDateThenFileOrder) {
  test::TempDir dir;
  // clang-format off
  const std::string settings = test::dosLines({
      "PAUSE=OUI", "NB/ rappel tel. 01 23", "29/02;Bissextile", "01/03/28;Mars", "28/02/2028;Veille",
      "01/03;Chaque mars", "15/03/28;Trop loin", "27/02/28;Avant", "01/03/2028;R\x82union",
      "03/03/28;tab\there",
  });
  // clang-format on
  test::writeBytes("KAVO.DAT", settings);
  // Written out by hand: the four days from 28 February 2028, a leap year.
  EXPECT_EQ(agendaListText(currentFolder(), Date{2028, 2, 28}, 5),
            "2028-02-28 Veille\n"
            "2028-02-29 Bissextile\n"
            "2028-03-01 Mars\n"
            "2028-03-01 Chaque mars\n"
            "2028-03-01 R\xC3\xA9union\n"
            "2028-03-03 tab?here\n");
  EXPECT_EQ(agendaListText(currentFolder(), Date{2027, 2, 28}, 2), "2027-03-01 Chaque mars\n")
      << "no leap day in 2027";
  EXPECT_EQ(agendaListText(currentFolder(), Date{2027, 12, 31}, 366),
            "2028-02-27 Avant\n"
            "2028-02-28 Veille\n"
            "2028-02-29 Bissextile\n"
            "2028-03-01 Mars\n"
            "2028-03-01 Chaque mars\n"
            "2028-03-01 R\xC3\xA9union\n"
            "2028-03-03 tab?here\n"
            "2028-03-15 Trop loin\n")
      << "a year on from the last day of 2027: each yearly event once";
  EXPECT_EQ(test::readBytes("KAVO.DAT"), settings) << "nothing written";
  EXPECT_EQ(test::filesIn(), std::vector<std::string>{"KAVO.DAT"});
}

}  // namespace
}  // namespace kavo
