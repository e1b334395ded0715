// The program on a real terminal: the terminal session, the system clock and sound, then the run.
#include <unistd.h>

#include <cstdio>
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

}  // namespace

int main(int argc, char** argv) {
  kavo::TerminalSession session(STDIN_FILENO, STDOUT_FILENO, kavo::terminalOptionsFromEnvironment());
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    kavo::SystemClock clock;
    std::unique_ptr<kavo::Sound> sound = kavo::makeSystemSound(session.console());
    kavo::Devices dev{session.console(), clock, session.mouse(), *sound};
    const int code = kavo::runProgram(dev, args);
    sound.reset();  // a sound still playing ends before the terminal is given back
    if (!session.finish()) {  // the last screen did not reach standard output
      const kavo::RuntimeError failed{kavo::DosError::DiskWriteError, "standard output"};
      return failWith(session, kavo::runtimeErrorText(failed), failed.code);
    }
    return code;
  } catch (const kavo::RuntimeError& e) {
    return failWith(session, kavo::runtimeErrorText(e), e.code);
  } catch (const std::exception& e) {
    return failWith(session, std::string("kavo: ") + e.what(), 1);
  } catch (...) {
    return failWith(session, "kavo: unexpected failure", 1);
  }
}
