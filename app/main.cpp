// The program on a real terminal: the terminal session, the system clock and sound, then the run.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "app/entry.h"
#include "machine/clock.h"
#include "devices/devices.h"
#include "files/folder.h"
#include "files/program_end.h"
#include "sound/system_sound.h"
#include "terminal/terminal.h"

namespace {

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed, so that no file or pipe
// the program opens later takes one of them: a closed standard input is then the end of input.
// True when standard output was closed: what the program shows there is lost.
bool openClosedStandardDescriptors() {
  const bool outputClosed = fcntl(STDOUT_FILENO, F_GETFD) == -1;
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1) continue;
    const int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
  return outputClosed;
}

// Gives the terminal back before the message, so that it lands on a terminal in line mode.
int failWith(kavo::TerminalSession& session, const std::string& message, int code) {
  session.finish();
  std::fprintf(stderr, "%s\n", message.c_str());
  return code;
}

// The run-time error of output that did not reach standard output.
const kavo::RuntimeError OutputLost{kavo::DosError::DiskWriteError, "standard output"};

// The version line on standard output; a failed write is a run-time error like any other.
int printVersion(bool outputClosed) {
  const std::string line = kavo::versionLine();
  if (!outputClosed && std::fwrite(line.data(), 1, line.size(), stdout) == line.size() &&
      std::fflush(stdout) == 0) {
    return 0;
  }
  std::fprintf(stderr, "%s\n", kavo::runtimeErrorText(OutputLost).c_str());
  return OutputLost.code;
}

}  // namespace

int main(int argc, char** argv) {
  const bool outputClosed = openClosedStandardDescriptors();
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Before the terminal session: --version neither clears the screen nor waits for a key.
  if (kavo::runModeOf(args) == kavo::RunMode::Version) return printVersion(outputClosed);
  kavo::TerminalSession session(STDIN_FILENO, STDOUT_FILENO, kavo::terminalOptionsFromEnvironment());
  try {
    // The one place that chooses the folder of the program's files.
    const kavo::Folder folder = kavo::currentFolder();
    kavo::SystemClock clock;
    std::unique_ptr<kavo::Sound> sound = kavo::makeSystemSound(kavo::soundHostOf(session.console()));
    kavo::Devices dev{session.console(), clock, session.mouse(), *sound};
    const int code = kavo::runProgram(dev, folder, args);
    sound.reset();  // a sound still playing ends before the terminal is given back
    // The last screen did not reach standard output, or there was none to reach.
    if (!session.finish() || outputClosed) {
      return failWith(session, kavo::runtimeErrorText(OutputLost), OutputLost.code);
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
