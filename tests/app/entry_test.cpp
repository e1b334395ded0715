#include "app/entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/memory_devices.h"
#include "support/temp_dir.h"

namespace kavo {
namespace {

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
    case RunMode::Version: break;
  }
  return {0, ""};
}

// Only the first argument counts; --version is taken as written, the configuration words in
// any case, and everything else is the usage screen.
TEST(Entry, firstArgumentChoosesTheRunMode) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    RunMode mode;
  };
  const Case cases[] = {
      {"no argument",                    {},                        RunMode::Daily},
      {"/SETUP",                         {"/SETUP"},                RunMode::Configuration},
      {"/setup in lower case",           {"/setup"},                RunMode::Configuration},
      {"/Config in mixed case",          {"/Config"},               RunMode::Configuration},
      {"/CONFIG, then a further one",    {"/CONFIG", "--version"},  RunMode::Configuration},
      {"--version",                      {"--version"},             RunMode::Version},
      {"--version, then a further one",  {"--version", "/CONFIG"},  RunMode::Version},
      {"--version second",               {"x", "--version"},        RunMode::Usage},
      {"--VERSION in upper case",        {"--VERSION"},             RunMode::Usage},
      {"-version",                       {"-version"},              RunMode::Usage},
      {"--version=2",                    {"--version=2"},           RunMode::Usage},
      {"--help",                         {"--help"},                RunMode::Usage},
      {"/SETUPX",                        {"/SETUPX"},               RunMode::Usage},
      {"SETUP without its slash",        {"SETUP"},                 RunMode::Usage},
      {"-config",                        {"-config"},               RunMode::Usage},
      {"an empty argument",              {""},                      RunMode::Usage},
      {"two arguments",                  {"x", "y"},                RunMode::Usage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(runModeOf(c.args), c.mode);
    if (c.mode == RunMode::Version) continue;  // main answers it before the terminal is set up
    // The program run for these arguments draws that mode's screen (no key: it ends at the
    // first key wait, or at the end of a daily run without pause).
    test::TempDir dir;
    TestDevices t;
    t.clock.set(1996, 7, 14, 8, 30, 15);
    EXPECT_EQ(runProgram(t.devices, currentFolder(), c.args), 0);
    const ScreenMark mark = markOf(c.mode);
    EXPECT_NE(rowText(t.console.screen, mark.row).find(mark.text), std::string::npos)
        << "row " << mark.row << ": " << rowText(t.console.screen, mark.row);
  }
}

TEST(Entry, versionLineIsTheNameAndTheVersionOfTheScreens) {
  EXPECT_EQ(versionLine(), "kavo 2.00\n");
}

}  // namespace
}  // namespace kavo
