// The program's entry and run modes: defaults, the command line, the usage screen, the ways the
// program ends. Every end unwinds as ProgramEnd or RuntimeError to runProgram's caller.
#pragma once

#include <string>
#include <vector>

#include "app/daily_state.h"

namespace kavo {

struct Devices;

// What the first argument asks for; further arguments play no part.
enum class RunMode {
  Daily,          // no argument
  Configuration,  // "/SETUP" or "/CONFIG", in any case
  Version,        // "--version", as written: the version line, before the terminal is touched
  Usage,          // anything else
};

// The run mode of the arguments (without the program name).
RunMode runModeOf(const std::vector<std::string>& args);
// "kavo 2.00" and a line feed: what --version prints on standard output.
std::string versionLine();
// Runs the program for its arguments (without the program name) and gives its exit code.
// An orderly end returns its code; a run-time error is thrown on as RuntimeError.
int runProgram(Devices& dev, const std::vector<std::string>& args);
// The configuration mode or the usage screen, by the first argument (main answers --version).
void dispatchCommandLine(Devices& dev, DailyState& state, const std::vector<std::string>& args);
// The usage screen, then leaveProgram after one key.
[[noreturn]] void showUsage(Devices& dev, DailyState& state);
// Cursor shown, screen cleared in the exit colours, exit code 0.
[[noreturn]] void leaveProgram(Devices& dev, const DailyState& state);
// The end of a daily run without pause: colours and cursor set, report left on the screen.
[[noreturn]] void endWithoutPause(Devices& dev, const DailyState& state);

}  // namespace kavo
