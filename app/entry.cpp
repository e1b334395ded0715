#include "app/entry.h"

#include "app/daily_run.h"
#include "app/text_helpers.h"
#include "app/version.h"
#include "calendar/calendar.h"
#include "config/config_menu.h"
#include "devices/cp437.h"
#include "devices/cursor.h"
#include "devices/devices.h"
#include "devices/program_end.h"

namespace kavo {
namespace {

constexpr int Yellow = 14;
constexpr int White = 15;
constexpr int BlinkingYellow = 16 + Yellow;

}  // namespace

void applyDefaults(DailyState& state, Clock& clock) {
  state = DailyState{};
  state.todayDate = currentDateText(clock);
}

RunMode runModeOf(const std::vector<std::string>& args) {
  if (args.empty()) return RunMode::Daily;
  if (args.front() == "--version") return RunMode::Version;
  const std::string first = upperCase(cutTo(args.front(), ShortTextCapacity));
  if (first == "/SETUP" || first == "/CONFIG") return RunMode::Configuration;
  return RunMode::Usage;
}

std::string versionLine() { return "kavo " + std::string(ProgramVersion) + "\n"; }

int runProgram(Devices& dev, const std::vector<std::string>& args) {
  try {
    Console& con = dev.console;
    setTextColour(con, isColourMode(con) ? Yellow : White);
    setTextBackground(con, 0);
    DailyState state;
    applyDefaults(state, dev.clock);
    hideCursor(con);
    if (!args.empty()) dispatchCommandLine(dev, state, args);
    runDailyComputation(dev, state);
  } catch (const ProgramEnd& end) {
    return end.exitCode;
  }
  return 0;
}

void dispatchCommandLine(Devices& dev, DailyState& state, const std::vector<std::string>& args) {
  if (runModeOf(args) == RunMode::Configuration) {
    runConfiguration(dev);
    leaveProgram(dev, state);
  }
  showUsage(dev, state);
}

void showUsage(Devices& dev, DailyState& state) {
  Console& con = dev.console;
  clearScreen(con);
  gotoXY(con, 5, 19);
  writeText(con, std::string(VersionText) + cp437(",    Programme d'éphéméride"));
  writeLine(con);
  writeLine(con);
  gotoXY(con, 1, 21);
  writeText(con, cp437("tapez   \"KAVO\"         :   pour lancer le programme"));
  writeLine(con);
  gotoXY(con, 1, 22);
  writeText(con, cp437("        \"KAVO /CONFIG\" :   pour configurer le programme et obtenir l'aide"));
  writeLine(con);
  setTextColour(con, BlinkingYellow);
  gotoXY(con, 29, 24);
  writeText(con, cp437("Appuyez sur une touche ..."));
  readPlainKey(con);
  leaveProgram(dev, state);
}

void leaveProgram(Devices& dev, const DailyState& state) {
  Console& con = dev.console;
  showCursor(con);
  setTextColour(con, state.colours.exitForeground);
  gotoXY(con, 1, 13);
  setTextBackground(con, state.colours.background);
  clearScreen(con);
  throw ProgramEnd{0};
}

void endWithoutPause(Devices& dev, const DailyState& state) {
  Console& con = dev.console;
  setTextBackground(con, state.colours.background);
  setTextColour(con, state.colours.exitForeground);
  gotoXY(con, 1, 13);
  showCursor(con);
  throw ProgramEnd{0};
}

}  // namespace kavo
