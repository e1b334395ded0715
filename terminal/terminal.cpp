#include "terminal/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <stdexcept>
#include <string>

#include "machine/clock.h"
#include "terminal/key_decoder.h"
#include "terminal/mouse_driver.h"
#include "terminal/presenter.h"
#include "terminal/signal_give_back.h"
#include "files/program_end.h"

namespace kavo {
namespace {

constexpr char BellByte[] = "\a";
constexpr std::size_t ReadChunkBytes = 256;

bool writeAll(int fd, std::string_view bytes) { return writeFully(fd, bytes.data(), bytes.size()); }

// A standard descriptor that was closed is held open on /dev/null, so that no file the program
// opens takes its number; true when it was closed.
bool holdOpen(int fd, int flags) {
  if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) return false;
  const int null = open("/dev/null", flags | O_CLOEXEC);
  if (null >= 0 && null != fd) {
    dup2(null, fd);
    close(null);
  }
  return true;
}

// The window's size, or 80×25 when the terminal does not tell.
void readWindowSize(int fd, TerminalLook& look) {
  winsize w{};
  const bool known = ioctl(fd, TIOCGWINSZ, &w) == 0 && w.ws_col > 0 && w.ws_row > 0;
  look.columns = known ? w.ws_col : ScreenColumns;
  look.rows = known ? w.ws_row : ScreenRows;
}

// The locale's character set: by the name, or, for a name without a codeset, by the C library
// (only then, as loading a locale costs more than the whole daily run).
Charset localeCharset() {
  const std::string_view name =
      localeInForce(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
  if (const std::optional<Charset> set = charsetOfLocaleName(name)) return *set;
  if (!setlocale(LC_CTYPE, "")) return Charset::Ascii;
  const Charset set = charsetOfCodeset(nl_langinfo(CODESET));
  setlocale(LC_CTYPE, "C");
  return set;
}

std::int64_t monotonicMs() { return monotonicNs() / 1'000'000; }

// A delay that starts within this time of the previous one's end continues its cadence: a run of
// short waits (the FM alarm makes thousands of 1 ms waits) keeps its total length, whatever each
// wake-up overshoots.
constexpr std::int64_t CadenceSlackNs = 5'000'000;

// A report of the terminal given to the driver: a press counts at the pixel place of its cell;
// a release lets its buttons go (an X10 release names all three).
void applyReport(MouseDriverState& m, const MouseReport& r) {
  if (r.pressed) {
    pressMouseButtons(m, r.buttonBit, (r.column - 1) * PixelsPerCell, (r.row - 1) * PixelsPerCell);
  } else {
    releaseMouseButtons(m, r.buttonBit);
  }
}

class TerminalConsole final : public Console {
 public:
  TerminalConsole(int inFd, int outFd, const TerminalOptions& options);
  ~TerminalConsole() override { giveBack(); }
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  bool keyWaiting() override;
  int nextKeyCode() override;
  void delayMs(int ms) override;
  void waitForInput(int timeoutMs) override;
  void bell() override;
  void present() override;
  void reportSuspendsTo(int socketFd) override { kavo::reportSuspendsTo(socketFd); }

  bool finish();
  bool mouseCapable() const { return inTty_ && outTty_ && termKnown_; }
  void resetMouse(MouseDriverState& m);
  MousePressInfo mousePressInfo(MouseDriverState& m, int button);

 private:
  void pump(int timeoutMs);
  void readInput();
  void take(DecodedInput& in);
  void giveBack();
  void presentLive(bool finishing);
  void presentLines();
  void keepEndOfRunBytes(int keptRows);

  int inFd_, outFd_;
  bool termKnown_;
  bool outClosed_ = false;  // closed at the start: nothing written reaches anyone
  bool inTty_ = false, outTty_ = false;
  TerminalLook look_;
  int wakeRead_ = -1, wakeWrite_ = -1;
  bool finished_ = false;
  bool givenBack_ = false;
  bool mouseOn_ = false;  // reporting switched on: reports are kept for the driver
  std::int64_t lastDelayEndNs_ = 0;  // monotonic end of the last delay, for its cadence

  KeyDecoder decoder_;
  std::deque<int> codes_;
  bool inputEnded_ = false;
  bool endedByInput_ = false;  // a key read met the end of the input
  // Mouse reports wait here until a query takes them, so that a press and its release that
  // arrive together are still seen as a held button once.
  std::deque<MouseReport> mouseReports_;

  // What the terminal shows: nothing known yet, the screen last_, or the notice for noticeFor_.
  enum class Shown { Unknown, Screen, Notice };
  Shown shown_ = Shown::Unknown;
  TextScreen last_;
  ScreenExtent noticeFor_;
  std::string lastLines_;        // the last text written in the Lines view
  std::string endOfRun_;         // what an ending signal writes now
};

TerminalConsole::TerminalConsole(int inFd, int outFd, const TerminalOptions& options)
    : inFd_(inFd), outFd_(outFd), termKnown_(!options.term.empty() && options.term != "dumb") {
  if (terminalHeld()) throw std::logic_error("a terminal session is already open");
  holdOpen(inFd_, O_RDONLY);  // reads give the end of the input
  outClosed_ = holdOpen(outFd_, O_WRONLY);
  inTty_ = isatty(inFd_) == 1;
  outTty_ = isatty(outFd_) == 1;
  view = !outTty_ ? ConsoleView::Final : options.term == "dumb" ? ConsoleView::Lines : ConsoleView::Live;
  look_.charset = options.charset;
  look_.colour = options.colour;
  if (view == ConsoleView::Live) readWindowSize(outFd_, look_);
  decoder_.charset = options.charset;
  decoder_.lineFeedIsEnter = !inTty_;  // a terminal sends CR for Enter; LF is Ctrl+J
  int wake[2];
  if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("no pipe for the terminal session");
  wakeRead_ = wake[0];
  wakeWrite_ = wake[1];
  termios found{};
  if (inTty_ && tcgetattr(inFd_, &found) != 0) inTty_ = false;
  TerminalHold hold;
  hold.inFd = inFd_;
  hold.outFd = outFd_;
  hold.inTty = inTty_;
  hold.outEscapes = view == ConsoleView::Live;
  hold.saved = found;
  hold.raw = rawModes(found);
  hold.wakeFd = wakeWrite_;
  holdTerminal(hold);  // before raw mode: no moment in raw mode without a way back
  if (inTty_) tcsetattr(inFd_, TCSANOW, &hold.raw);
}

void TerminalConsole::giveBack() {
  if (givenBack_) return;
  givenBack_ = true;
  releaseTerminal();
  close(wakeRead_);
  close(wakeWrite_);
  wakeRead_ = wakeWrite_ = -1;  // poll passes over them from now on
}

bool TerminalConsole::finish() {
  if (finished_) return true;
  // Ended by the input: the window as the orderly end of what it shows; a cleared one needs no
  // last frame.
  const int keptRows = keptRowsAtEnd();
  const bool clearing = endedByInput_ && keptRows == 0;
  bool written = true;
  if (view == ConsoleView::Live) {
    if (!clearing) presentLive(true);
    if (endedByInput_) writeAll(outFd_, endOfRunBytes(keptRows, look_));
  } else if (view == ConsoleView::Lines && !clearing) {
    presentLines();
  }
  finished_ = true;
  giveBack();
  // After the terminal is back: a reader that has gone away (SIGPIPE) cannot leave it raw.
  if (view == ConsoleView::Final) written = writeAll(outFd_, plainScreenText(screen, look_.charset));
  return written && !outClosed_;
}

void TerminalConsole::present() {
  if (view == ConsoleView::Live && !finished_) presentLive(false);
}

// The screen, or the notice while its content does not fit the window; the last frame of the
// run (finishing) is drawn as far as it fits, as nothing will redraw it.
void TerminalConsole::presentLive(bool finishing) {
  if (takeRedrawRequest()) {
    readWindowSize(outFd_, look_);
    shown_ = Shown::Unknown;
  }
  const ScreenExtent needed = contentExtent(screen);
  if (!finishing && !fitsWindow(needed, look_)) {
    if (shown_ != Shown::Notice || noticeFor_ != needed) writeAll(outFd_, presentNotice(needed, look_));
    shown_ = Shown::Notice;
    noticeFor_ = needed;
    keepEndOfRunBytes(0);  // the report is not on view: nothing to keep
    return;
  }
  writeAll(outFd_, presentFrame(shown_ == Shown::Screen ? &last_ : nullptr, screen, look_));
  last_ = screen;
  shown_ = Shown::Screen;
  keepEndOfRunBytes(keptRowsAtEnd());
}

// The screen as text lines, when it differs from the last ones written.
void TerminalConsole::presentLines() {
  if (finished_) return;
  std::string lines = plainScreenText(screen, look_.charset);
  if (lines == lastLines_) return;
  writeAll(outFd_, lines);
  lastLines_ = std::move(lines);
}

void TerminalConsole::keepEndOfRunBytes(int keptRows) {
  std::string bytes = endOfRunBytes(keptRows, look_);
  if (bytes == endOfRun_) return;
  setEndOfRunBytes(bytes);
  endOfRun_ = std::move(bytes);
}

void TerminalConsole::bell() {
  if (view != ConsoleView::Final && !finished_) writeAll(outFd_, BellByte);
}

// Waits up to timeoutMs (-1: without limit) for input or a wake-up, and takes what came.
void TerminalConsole::pump(int timeoutMs) {
  pollfd fds[2] = {{inputEnded_ ? -1 : inFd_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
  const int ready = poll(fds, 2, timeoutMs);
  if (ready > 0 && fds[1].revents) {
    char drain[64];
    while (read(wakeRead_, drain, sizeof drain) > 0) {
    }
  }
  if (ready > 0 && fds[0].revents) readInput();
  DecodedInput decoded;
  decodeTimeout(decoder_, monotonicMs(), decoded);
  take(decoded);
  if (redrawRequested()) present();
}

void TerminalConsole::readInput() {
  char bytes[ReadChunkBytes];
  const ssize_t n = read(inFd_, bytes, sizeof bytes);
  DecodedInput decoded;
  if (n > 0) {
    decodeBytes(decoder_, std::string_view(bytes, static_cast<std::size_t>(n)), monotonicMs(), decoded);
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    // The end of the input: nothing more can complete what is pending.
    inputEnded_ = true;
    decodeTimeout(decoder_, decoder_.lastByteMs + EscTimeoutMs, decoded);
  }
  take(decoded);
}

void TerminalConsole::take(DecodedInput& in) {
  codes_.insert(codes_.end(), in.codes.begin(), in.codes.end());
  if (mouseOn_) mouseReports_.insert(mouseReports_.end(), in.mouse.begin(), in.mouse.end());
}

bool TerminalConsole::keyWaiting() {
  pump(0);
  // At the end of the input the next read ends the program, so a wait for a key does not
  // outlast its input (a pausing run from cron).
  return !codes_.empty() || inputEnded_;
}

int TerminalConsole::nextKeyCode() {
  present();
  if (view == ConsoleView::Lines) presentLines();
  for (;;) {
    if (!codes_.empty()) {
      const int code = codes_.front();
      codes_.pop_front();
      return code;
    }
    if (inputEnded_) {
      endedByInput_ = true;
      throw ProgramEnd{0};
    }
    pump(msUntilTimeout(decoder_, monotonicMs()));
  }
}

void TerminalConsole::delayMs(int ms) {
  present();
  if (ms <= 0) return;
  const std::int64_t nowNs = monotonicNs();
  const bool continuing = lastDelayEndNs_ > 0 && nowNs - lastDelayEndNs_ < CadenceSlackNs;
  const std::int64_t deadlineNs = (continuing ? lastDelayEndNs_ : nowNs) + std::int64_t{ms} * 1'000'000;
  lastDelayEndNs_ = deadlineNs;
  const timespec deadline{static_cast<time_t>(deadlineNs / 1'000'000'000),
                          static_cast<long>(deadlineNs % 1'000'000'000)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    if (redrawRequested()) present();
  }
}

void TerminalConsole::waitForInput(int timeoutMs) {
  present();
  if (view == ConsoleView::Lines) presentLines();
  const std::int64_t deadlineMs = monotonicMs() + std::max(timeoutMs, 0);
  for (;;) {
    if (!codes_.empty() || inputEnded_ || !mouseReports_.empty()) return;
    const std::int64_t nowMs = monotonicMs();
    const std::int64_t leftMs = deadlineMs - nowMs;
    if (leftMs <= 0) return;
    const int escMs = msUntilTimeout(decoder_, nowMs);
    pump(static_cast<int>(escMs >= 0 ? std::min<std::int64_t>(escMs, leftMs) : leftMs));
  }
}

void TerminalConsole::resetMouse(MouseDriverState& m) {
  resetMouseDriver(m);
  mouseReports_.clear();
}

MousePressInfo TerminalConsole::mousePressInfo(MouseDriverState& m, int button) {
  // Reporting goes on with the first query, so that it is on only while the waiting screen
  // polls (a run without pause resets the driver but never asks it).
  if (!mouseOn_) {
    switchMouseReportingOn();
    mouseOn_ = true;
  }
  pump(0);
  // Reports up to and including the next press: a press is always seen with its button held.
  while (!mouseReports_.empty()) {
    const MouseReport r = mouseReports_.front();
    mouseReports_.pop_front();
    applyReport(m, r);
    if (r.pressed) break;
  }
  return takeMousePressInfo(m, button);
}

class TerminalMouse final : public Mouse {
 public:
  explicit TerminalMouse(TerminalConsole& con) : con_(con) {}
  bool driverPresent() override { return con_.mouseCapable(); }
  void resetDriver() override { con_.resetMouse(driver); }
  void setHorizontalRange(int min, int max) override { setMouseHorizontalRange(driver, min, max); }
  void setVerticalRange(int min, int max) override { setMouseVerticalRange(driver, min, max); }
  MousePressInfo pressInfo(int button) override { return con_.mousePressInfo(driver, button); }

 private:
  TerminalConsole& con_;
};

}  // namespace

TerminalOptions terminalOptionsFromEnvironment() {
  TerminalOptions options;
  if (const char* term = std::getenv("TERM")) options.term = term;
  const char* noColour = std::getenv("NO_COLOR");
  options.colour = !(noColour && *noColour);
  options.charset = localeCharset();
  return options;
}

struct TerminalSession::Impl {
  Impl(int inFd, int outFd, const TerminalOptions& options) : console(inFd, outFd, options) {}
  TerminalConsole console;
  TerminalMouse mouse{console};
};

TerminalSession::TerminalSession(int inFd, int outFd, const TerminalOptions& options)
    : impl_(std::make_unique<Impl>(inFd, outFd, options)) {}
TerminalSession::~TerminalSession() = default;
Console& TerminalSession::console() { return impl_->console; }
Mouse& TerminalSession::mouse() { return impl_->mouse; }
bool TerminalSession::finish() { return impl_->console.finish(); }

}  // namespace kavo
