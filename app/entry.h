// The program's entry and run modes: the command line and the usage screen. An orderly end
// unwinds as ProgramEnd to runProgram (but for the daily run without pause, which returns to
// it); a run-time error goes on to runProgram's caller as RuntimeError.
#pragma once

#include <string>
#include <vector>

#include "files/folder.h"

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
// Runs the program for its arguments (without the program name) on the files of folder, and
// gives its exit code.
// An orderly end returns its code; a run-time error is thrown on as RuntimeError.
int runProgram(Devices& dev, const Folder& folder, const std::vector<std::string>& args);
// The configuration mode or the usage screen, by the first argument (main answers --version).
[[noreturn]] void dispatchCommandLine(Devices& dev, const Folder& folder, const std::vector<std::string>& args);
// The usage screen, then leaveProgram after one key.
[[noreturn]] void showUsage(Devices& dev);

}  // namespace kavo
