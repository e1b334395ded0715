// The program's entry and run modes: the command line and the usage screen. Every end unwinds
// as ProgramEnd or RuntimeError to runProgram's caller.
#pragma once

#include <string>
#include <vector>

#include "daily/daily_state.h"

namespace kavo {

struct Devices;

// Runs the program for its arguments (without the program name) and gives its exit code.
// An orderly end returns its code; a run-time error is thrown on as RuntimeError.
int runProgram(Devices& dev, const std::vector<std::string>& args);
// The configuration mode or the usage screen, by the first argument.
[[noreturn]] void dispatchCommandLine(Devices& dev, const DailyState& state,
                                      const std::vector<std::string>& args);
// The usage screen, then leaveProgram after one key.
[[noreturn]] void showUsage(Devices& dev, const DailyState& state);

}  // namespace kavo
