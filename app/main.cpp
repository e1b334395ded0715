// The program on a real terminal: the terminal session, the system clock and sound, then the run.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/entry.h"
#include "app/options.h"
#include "app/terminal_texts.h"
#include "daily/day_page.h"
#include "devices/devices.h"
#include "files/folder.h"
#include "files/folder_owner.h"
#include "files/program_end.h"
#include "machine/clock.h"
#include "settings/settings_change.h"
#include "sound/system_sound.h"
#include "terminal/terminal.h"
#include "text/cp437.h"

namespace {

// Gives the terminal back before the message, so that it lands on a terminal in line mode, on
// the row below what the screen shows.
int failWith(kavo::TerminalSession& session, const std::string& message, int code) {
  session.finish(true);
  std::fprintf(stderr, "%s\n", message.c_str());
  return code;
}

// The run-time error of output that did not reach standard output.
const kavo::RuntimeError OutputLost{kavo::DosError::DiskWriteError, "standard output"};

// A text on standard output (the version line, the options); a failed write is a run-time error
// like any other.
int printOut(const std::string& text, bool outputClosed) {
  if (!outputClosed && std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
      std::fflush(stdout) == 0) {
    return 0;
  }
  std::fprintf(stderr, "%s\n", kavo::runtimeErrorText(OutputLost).c_str());
  return OutputLost.code;
}

// The exit code of a fault of the command line, which ends the program before anything is drawn.
constexpr int CommandLineFault = 2;

// Lines of UTF-8 text, each ended by a line feed, in the locale's character set.
std::string shownLines(std::string_view utf8, kavo::Charset charset) {
  std::string shown;
  while (!utf8.empty()) {
    const std::size_t end = std::min(utf8.find('\n'), utf8.size());
    shown += kavo::showUtf8(utf8.substr(0, end), charset) + "\n";
    utf8.remove_prefix(std::min(end + 1, utf8.size()));
  }
  return shown;
}

// A message of the command line (UTF-8) on standard error, in the locale's character set.
int refuse(const std::string& message, kavo::Charset charset) {
  std::fputs(shownLines(message, charset).c_str(), stderr);
  return CommandLineFault;
}

// The settings folder: --dir, else KAVO_DIR when set and not empty; none is the current one.
std::optional<std::string> settingsFolder(const kavo::CommandLine& line) {
  if (line.folder) return line.folder;
  const char* fromEnvironment = std::getenv("KAVO_DIR");
  if (fromEnvironment && *fromEnvironment) return std::string(fromEnvironment);
  return std::nullopt;
}

// Root in a folder that another user holds (the folder, or a directory or link on the way to
// it), or whose KAVO.DAT another user holds, acts as that user for the files of the run, so
// that it can touch no more than the user could; false when the identity could not be taken.
bool actAsFolderOwner(const std::string& folder) {
  if (::geteuid() != 0) return true;
  const std::optional<kavo::FileOwner> owner = kavo::ownerToActAs(folder, kavo::SettingsFileName);
  return !owner || kavo::actAsUser(*owner);
}

// A message when the settings folder is not a folder that is there.
std::optional<std::string> folderFault(const std::string& folder) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    return "kavo: dossier introuvable « " + kavo::printableText(folder) + " »";
  }
  return std::nullopt;
}

// Plain lines on standard output made from the first day (--date, or today): no screen, no
// alarm, nothing written.
int printLinesFrom(const kavo::CommandLine& line, bool outputClosed, kavo::Charset charset,
                   const std::function<std::string(const kavo::Date&)>& linesFrom) {
  try {
    kavo::Date first;
    if (line.date) {
      first = *line.date;
    } else {
      const kavo::ClockReading now = kavo::SystemClock().now();
      first = {now.year, now.month, now.day};
    }
    return printOut(shownLines(linesFrom(first), charset), outputClosed);
  } catch (const kavo::RuntimeError& e) {
    std::fprintf(stderr, "%s\n", kavo::runtimeErrorText(e).c_str());
    return e.code;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool outputClosed = kavo::openStandardDescriptorsClosed();
  const std::vector<std::string> args(argv + 1, argv + argc);
  kavo::TerminalOptions options = kavo::terminalOptionsFromEnvironment();
  options.tooSmallNotice = kavo::tooSmallNotice;
  // Before the terminal session: the faults of the command line, --help and --version neither
  // clear the screen nor wait for a key.
  const kavo::ParsedCommandLine parsed = kavo::parseCommandLine(args);
  if (parsed.error) {
    return refuse(*parsed.error + "\n" + std::string(kavo::TryHelpLine), options.charset);
  }
  kavo::CommandLine line = parsed.line;
  line.run.nameCharset = options.charset;
  if (line.help) return printOut(shownLines(kavo::helpText(), options.charset), outputClosed);
  if (line.version) return printOut(kavo::versionLine(), outputClosed);
  // The one place that chooses the folder of the program's files, and the identity of its calls.
  kavo::Folder folder = kavo::currentFolder();
  const std::optional<std::string> chosen = settingsFolder(line);
  if (!actAsFolderOwner(chosen.value_or(folder.path))) {
    const kavo::RuntimeError refused{kavo::DosError::AccessDenied, chosen.value_or(folder.path)};
    std::fprintf(stderr, "%s\n", kavo::runtimeErrorText(refused).c_str());
    return refused.code;
  }
  if (chosen) {
    if (const std::optional<std::string> fault = folderFault(*chosen))
      return refuse(*fault + "\n" + std::string(kavo::TryHelpLine), options.charset);
    folder.path = *chosen;
  }
  // A page of days (--jours), and the coming events (--agenda).
  if (line.days && line.modeArguments.empty()) {
    // An option value of KAVO.DAT not known is named on standard error after the page.
    std::string notice;
    line.run.noticeElsewhere = [&notice](const std::string& n) { notice = n; };
    const int code =
        printLinesFrom(line, outputClosed, options.charset, [&](const kavo::Date& first) {
          std::string text;
          for (const std::string& l : kavo::dayPageLines(folder, first, *line.days, line.run))
            text += l + "\n";
          return text;
        });
    if (!notice.empty())
      std::fputs(shownLines(kavo::cp437ToUtf8(notice), options.charset).c_str(), stderr);
    return code;
  }
  if (line.agendaDays) {
    return printLinesFrom(line, outputClosed, options.charset, [&](const kavo::Date& first) {
      return kavo::agendaListText(folder, first, *line.agendaDays);
    });
  }
  // Another day's report is plain lines, as when the output is no terminal.
  const bool otherDay = line.date && line.modeArguments.empty();
  if (otherDay) options.plainLinesAtEnd = true;
  // Plain output keeps its lines the report's: the notices of KAVO.DAT go to standard error,
  // each once, after the report; the lines under the bar that the screen has no row for follow
  // the screen on standard output.
  // The daily report (a run from cron, a banner) mostly ends without a wait.
  options.handlersAtFirstWait = line.modeArguments.empty();
  kavo::TerminalSession session(STDIN_FILENO, STDOUT_FILENO, options);
  std::vector<std::string> notices, pastScreen;
  if (session.console().view == kavo::ConsoleView::Final) {
    line.run.noticeElsewhere = [&notices](const std::string& notice) {
      if (std::find(notices.begin(), notices.end(), notice) == notices.end())
        notices.push_back(notice);
    };
    line.run.linesElsewhere = [&pastScreen](const std::vector<std::string>& lines) {
      pastScreen = lines;
    };
  }
  try {
    kavo::SystemClock clock;
    // Without alarms no audio device is ever opened, nor its library loaded.
    std::unique_ptr<kavo::Sound> sound;
    if (line.run.noSound || otherDay) {
      sound = std::make_unique<kavo::SilentSound>();
    } else {
      sound = kavo::makeSystemSound(kavo::soundHostOf(session.console()));
    }
    kavo::Devices dev{session.console(), clock, session.mouse(), *sound};
    int code = kavo::runProgram(dev, folder, line);
    sound.reset();  // a sound still playing ends before the terminal is given back
    // A signal that came as the last alarm ended, when no wait was left to take it.
    if (const int signalCode = session.takeEndingSignalCode()) code = signalCode;
    // The last screen did not reach standard output, or there was none to reach.
    if (!session.finish() || outputClosed) {
      return failWith(session, kavo::runtimeErrorText(OutputLost), OutputLost.code);
    }
    std::string rest;
    for (const std::string& l : pastScreen) rest += kavo::showCp437(l, options.charset) + "\n";
    if (const int lost = printOut(rest, outputClosed)) return lost;
    for (const std::string& notice : notices)
      std::fputs(shownLines(kavo::cp437ToUtf8(notice), options.charset).c_str(), stderr);
    return code;
  } catch (const kavo::RuntimeError& e) {
    return failWith(session, kavo::runtimeErrorText(e), e.code);
  } catch (const std::exception& e) {
    return failWith(session, std::string("kavo: ") + e.what(), 1);
  } catch (...) {
    return failWith(session, "kavo: unexpected failure", 1);
  }
}
