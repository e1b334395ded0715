// The program on a real terminal: the terminal session, the system clock and sound, then the run.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "app/entry.h"
#include "devices/clock.h"
#include "devices/devices.h"
#include "text/program_end.h"
#include "devices/system_sound.h"
#include "devices/terminal.h"

namespace {

// Gives the terminal back before the message, so that it lands on a terminal in line mode.
int failWith(kavo::TerminalSession& session, const std::string& message, int code) {
  session.finish();
  std::fprintf(stderr, "%s\n", message.c_str());
  return code;
}

// The version line on standard output; a failed write is a run-time error like any other.
int printVersion() {
  const std::string line = kavo::versionLine();
  if (std::fwrite(line.data(), 1, line.size(), stdout) == line.size() && std::fflush(stdout) == 0)
    return 0;
  const kavo::RuntimeError error{kavo::DosError::DiskWriteError, "standard output"};
  std::fprintf(stderr, "%s\n", kavo::runtimeErrorText(error).c_str());
  return error.code;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Before the terminal session: --version neither clears the screen nor waits for a key.
  if (kavo::runModeOf(args) == kavo::RunMode::Version) return printVersion();
  const char* term = std::getenv("TERM");
  kavo::TerminalSession session(STDIN_FILENO, STDOUT_FILENO, term ? term : "");
  try {
    kavo::SystemClock clock;
    std::unique_ptr<kavo::Sound> sound = kavo::makeSystemSound(session.console());
    kavo::Devices dev{session.console(), clock, session.mouse(), *sound};
    const int code = kavo::runProgram(dev, args);
    sound.reset();  // a sound still playing ends before the terminal is given back
    session.finish();
    return code;
  } catch (const kavo::RuntimeError& e) {
    return failWith(session, kavo::runtimeErrorText(e), e.code);
  } catch (const std::exception& e) {
    return failWith(session, std::string("kavo: ") + e.what(), 1);
  } catch (...) {
    return failWith(session, "kavo: unexpected failure", 1);
  }
}
