// The program's entry and run modes: the mode argument and the usage screen. Every orderly end
// unwinds as ProgramEnd to runProgram; a run-time error goes on to runProgram's caller as
// RuntimeError.
#pragma once

#include <string>
#include <vector>

#include "app/options.h"
#include "calendar/date.h"
#include "files/folder.h"

namespace kavo {

struct Devices;

// What the mode argument (the first after the options) asks for; further arguments play no part.
enum class RunMode {
  Daily,          // no argument
  Configuration,  // "/SETUP" or "/CONFIG", in any case
  Usage,          // anything else
};

// The run mode of the mode argument and those after it.
RunMode runModeOf(const std::vector<std::string>& modeArguments);
// "kavo 2.00" and a line feed: what --version prints on standard output.
std::string versionLine();
// Runs the program for its command line on the files of folder (KAVO.DAT, KAVO.BAK, a relative
// report file) and gives its exit code (main answers --help and --version). --date runs the
// daily pass on that date with the clock's time of day, with neither report file nor alarm nor
// wait. An orderly end returns its code; a run-time error is thrown on as RuntimeError.
int runProgram(Devices& dev, const Folder& folder, const CommandLine& line);
// What --agenda prints: the agenda events of the days from first, days of them, one a line as
// "AAAA-MM-JJ texte" (UTF-8, each control character "?"), in date order then file order.
std::string agendaListText(const Folder& folder, const Date& first, int days);
// The configuration mode or the usage screen, by the mode argument.
[[noreturn]] void dispatchCommandLine(Devices& dev, const Folder& folder,
                                      const std::vector<std::string>& args);
// The usage screen, then leaveProgram after one key.
[[noreturn]] void showUsage(Devices& dev);

}  // namespace kavo
