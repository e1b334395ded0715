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

#include "files/program_end.h"
#include "machine/clock.h"
#include "terminal/key_decoder.h"
#include "terminal/mouse_driver.h"
#include "terminal/presenter.h"
#include "terminal/signal_give_back.h"

namespace kavo {
namespace {

constexpr char BellByte[] = "\a";
constexpr std::size_t ReadChunkBytes = 256;

bool writeAll(int fd, std::string_view bytes) { return writeFully(fd, bytes.data(), bytes.size()); }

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
  if (!setlocale(LC_CTYPE, "")) return Charset::Ascii;  // a locale that is not installed
  const Charset set = charsetOfCodeset(nl_langinfo(CODESET));
  // Back to the C locale the program started in: only this probe reads the user's locale, and
  // nothing else in the program or in the libraries it loads (ALSA, AdPlug) depends on it.
  setlocale(LC_CTYPE, "C");
  return set;
}

std::int64_t monotonicMs() { return monotonicNs() / 1'000'000; }

// A delay that starts within this time of the previous one's return continues its cadence: a run
// of short waits (the FM alarm makes thousands of 1 ms waits) keeps its total length, whatever
// each wake-up overshoots, and a run stopped in one of them (Ctrl+Z, SIGSTOP) goes on where its
// timeline stands: the waits whose time went by meanwhile end at once.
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
  void reportSuspendsTo(int socketFd) override {
    handleSignals();
    kavo::reportSuspendsTo(socketFd);
  }
  void endSignalsInOrder(bool on) override { kavo::endSignalsInOrder(on); }
  void handleSignalsNow() override { handleSignals(); }

  int takeEndingSignalCode();

  bool finish(bool messageFollows);
  bool mouseCapable() const { return inTty_ && outTty_ && termKnown_; }
  void resetMouse(MouseDriverState& m);
  MousePressInfo mousePressInfo(MouseDriverState& m, int button);

 private:
  void openWakePipe();
  void handleSignals();
  void pump(int timeoutMs);
  void endOnRecordedSignal();
  void readInput();
  void take(DecodedInput& in);
  void giveBack();
  void presentLive(bool finishing);
  void presentLines();
  void noteTyped(int code);
  std::string noticeText(ScreenExtent needed) const;
  void keepEndOfRunBytes(int keptRows);
  bool noticeShown() const { return shown_ == Shown::Notice; }

  int inFd_, outFd_;
  bool termKnown_;
  TooSmallNotice tooSmallNotice_;
  bool alternateOn_ = false;
  bool inTty_ = false, outTty_ = false;
  TerminalLook look_;
  int wakeRead_ = -1, wakeWrite_ = -1;
  bool finished_ = false;
  bool givenBack_ = false;
  bool mouseOn_ = false;                // reporting switched on: reports are kept for the driver
  std::int64_t lastDelayEndNs_ = 0;     // monotonic deadline of the last delay, for its cadence
  std::int64_t lastDelayReturnNs_ = 0;  // when the last delay returned

  KeyDecoder decoder_;
  std::deque<int> codes_;
  bool inputEnded_ = false;
  bool endedByInput_ = false;   // a key read met the end of the input
  bool endedBySignal_ = false;  // an ending signal taken in order ends the run
  // Mouse reports wait here until a query takes them, so that a press and its release that
  // arrive together are still seen as a held button once.
  std::deque<MouseReport> mouseReports_;

  // What the terminal shows: nothing known yet, the screen last_, or the notice for noticeFor_.
  enum class Shown { Unknown, Screen, Notice };
  Shown shown_ = Shown::Unknown;
  TextScreen last_;
  ScreenExtent noticeFor_;
  // The Lines view: the screen as last written, whether one was, and the printable characters
  // typed since (a byte after the 0 of an extended key is its scan code).
  TextScreen linesShown_;
  bool linesWritten_ = false;
  std::string typed_;
  bool afterExtendedKey_ = false;
  std::string endOfRun_;  // what an ending signal writes now
};

TerminalConsole::TerminalConsole(int inFd, int outFd, const TerminalOptions& options)
    : inFd_(inFd),
      outFd_(outFd),
      termKnown_(!options.term.empty() && options.term != "dumb"),
      tooSmallNotice_(options.tooSmallNotice) {
  if (terminalHeld()) throw std::logic_error("a terminal session is already open");
  termios found{};
  inTty_ = tcgetattr(inFd_, &found) == 0;
  outTty_ = isatty(outFd_) == 1 && !options.plainLinesAtEnd;
  view = !outTty_                 ? ConsoleView::Final
         : options.term == "dumb" ? ConsoleView::Lines
                                  : ConsoleView::Live;
  look_.charset = options.charset;
  look_.colour = options.colour;
  if (view == ConsoleView::Live) readWindowSize(outFd_, look_);
  decoder_.charset = options.charset;
  decoder_.lineFeedIsEnter = !inTty_;  // a terminal sends CR for Enter; LF is Ctrl+J
  // With a terminal the handlers are there from the start.
  if (inTty_ || view == ConsoleView::Live || !options.handlersAtFirstWait) openWakePipe();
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
  if (wakeRead_ >= 0) {
    close(wakeRead_);
    close(wakeWrite_);
  }
  wakeRead_ = wakeWrite_ = -1;  // poll passes over them from now on
}

bool TerminalConsole::finish(bool messageFollows) {
  if (finished_) return true;
  // Ended by the input or by a signal taken in order: the window as the orderly end of what it
  // shows; a cleared one needs no last frame. A signal is taken in order only once the report it
  // came in is finished, so its last screen is shown as any other.
  const bool fromOutside = endedByInput_ || endedBySignal_;
  const int keptRows = keptRowsAtEnd();
  const bool clearing = fromOutside && keptRows == 0;
  bool written = true;
  if (view == ConsoleView::Live) {
    if (!clearing) presentLive(true);
    if (clearing || keptRows > 0) {
      writeAll(outFd_, endOfRunBytes(screen, keptRows, look_));
    } else if (messageFollows) {
      writeAll(outFd_, cursorBelow(contentExtent(screen).rows, look_));
    }
  } else if (view == ConsoleView::Lines && !clearing) {
    presentLines();
  }
  finished_ = true;
  giveBack();
  // After the terminal is back: a reader that has gone away (SIGPIPE) cannot leave it raw.
  if (view == ConsoleView::Final)
    written = writeAll(outFd_, plainScreenText(screen, look_.charset));
  return written;
}

void TerminalConsole::present() {
  if (finished_) return;
  if (view == ConsoleView::Live) presentLive(false);
  // After a resume the shell's lines stand below the screen: a dumb terminal gets it again.
  if (view == ConsoleView::Lines && takeResumed()) {
    linesWritten_ = false;
    presentLines();
  }
}

// The screen, or the notice while its content does not fit the window; the last frame of the
// run (finishing) is drawn as far as it fits, as nothing will redraw it.
void TerminalConsole::presentLive(bool finishing) {
  if (takeRedrawRequest()) {
    readWindowSize(outFd_, look_);
    shown_ = Shown::Unknown;
  }
  if (ownScreen && !alternateOn_) {
    switchAlternateScreenOn();
    alternateOn_ = true;
    shown_ = Shown::Unknown;
  }
  const ScreenExtent needed = contentExtent(screen);
  if (finishing && needed == ScreenExtent{}) {
    // An empty last screen is cleared in the default colours: the shell keeps its own.
    writeAll(outFd_, presentEmptyEnd(screen, look_));
    return;
  }
  if (!finishing && !fitsWindow(needed, look_)) {
    if (shown_ != Shown::Notice || noticeFor_ != needed)
      writeAll(outFd_, presentNotice(noticeText(needed), look_));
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

// The screen as text lines when it changed as a whole (cleared since it was last written);
// otherwise the characters typed since, as an echo of the row they went to (the bell when they
// changed nothing), and the other rows that changed as lines.
void TerminalConsole::presentLines() {
  if (finished_) return;
  const std::string lines = plainScreenText(screen, look_.charset);
  std::string out;
  if (!linesWritten_ || screen.clears != linesShown_.clears) {
    if (!linesWritten_ || lines != plainScreenText(linesShown_, look_.charset)) out = lines;
  } else if (!typed_.empty() && screen.cells == linesShown_.cells) {
    out = BellByte;
  } else {
    // The echo stands for the row the typing went to; other rows that changed follow as lines.
    if (!typed_.empty()) out = showCp437(typed_, look_.charset);
    const bool echoed = !out.empty();
    bool echoLineOpen = echoed;
    for (int row = 1; row <= ScreenRows; ++row) {
      if (screen.cells[row - 1] == linesShown_.cells[row - 1]) continue;
      if (echoed && row == linesShown_.cursorRow) continue;
      if (echoLineOpen) out += '\n';
      echoLineOpen = false;
      std::string text = rowText(screen, row);
      text.erase(text.find_last_not_of(' ') + 1);
      out += showCp437(text, look_.charset) + '\n';
    }
  }
  typed_.clear();
  linesShown_ = screen;
  linesWritten_ = true;
  writeAll(outFd_, out);
}

// Keeps a printable character that the program read, for the echo of the Lines view.
void TerminalConsole::noteTyped(int code) {
  const bool scanCode = afterExtendedKey_;
  afterExtendedKey_ = code == 0;
  if (!scanCode && code >= ' ' && code != 0x7F && code <= 0xFF) typed_ += static_cast<char>(code);
}

std::string TerminalConsole::noticeText(ScreenExtent needed) const {
  if (tooSmallNotice_)
    return tooSmallNotice_(needed.columns, needed.rows, look_.columns, look_.rows);
  return std::to_string(needed.columns) + "×" + std::to_string(needed.rows) + " > " +
         std::to_string(look_.columns) + "×" + std::to_string(look_.rows);
}

void TerminalConsole::keepEndOfRunBytes(int keptRows) {
  std::string bytes = endOfRunBytes(screen, keptRows, look_);
  if (bytes == endOfRun_) return;
  setEndOfRunBytes(bytes);
  endOfRun_ = std::move(bytes);
}

void TerminalConsole::bell() {
  if (view != ConsoleView::Final && !finished_) writeAll(outFd_, BellByte);
}

// The exit code of an ending signal recorded in an alarm, which from now on ends the run; 0 when
// none came.
int TerminalConsole::takeEndingSignalCode() {
  const int signal = takeEndingSignal();
  if (signal == 0) return 0;
  endedBySignal_ = true;
  return 128 + signal;
}

// An ending signal recorded in an alarm ends the program here, in order: the unwinding closes
// the sound before the terminal is given back.
void TerminalConsole::endOnRecordedSignal() {
  if (const int code = takeEndingSignalCode()) throw ProgramEnd{code};
}

void TerminalConsole::openWakePipe() {
  int wake[2];
  if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0)
    throw std::runtime_error("no pipe for the terminal session");
  wakeRead_ = wake[0];
  wakeWrite_ = wake[1];
}

// Before the first wait or sound of a session without a terminal: the signal handlers
// and their wake pipe.
void TerminalConsole::handleSignals() {
  if (wakeRead_ >= 0 || givenBack_) return;
  openWakePipe();
  kavo::handleSignalsNow(wakeWrite_);
}

// Waits up to timeoutMs (-1: without limit) for input or a wake-up, and takes what came.
void TerminalConsole::pump(int timeoutMs) {
  handleSignals();
  endOnRecordedSignal();
  pollfd fds[2] = {{inputEnded_ ? -1 : inFd_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
  const int ready = poll(fds, 2, timeoutMs);
  endOnRecordedSignal();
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
    decodeBytes(decoder_, std::string_view(bytes, static_cast<std::size_t>(n)), monotonicMs(),
                decoded);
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
  // outlast its input (a pausing run from cron). While the notice shows, keys wait unseen.
  return !noticeShown() && (!codes_.empty() || inputEnded_);
}

int TerminalConsole::nextKeyCode() {
  present();
  if (view == ConsoleView::Lines) presentLines();
  for (;;) {
    if (!codes_.empty() && !noticeShown()) {
      const int code = codes_.front();
      codes_.pop_front();
      if (view == ConsoleView::Lines) noteTyped(code);
      return code;
    }
    if (inputEnded_ && !noticeShown()) {
      endedByInput_ = true;
      throw ProgramEnd{0};
    }
    pump(msUntilTimeout(decoder_, monotonicMs()));
  }
}

void TerminalConsole::delayMs(int ms) {
  handleSignals();
  endOnRecordedSignal();
  const std::int64_t nowNs = monotonicNs();
  const bool continuing = lastDelayEndNs_ > 0 && nowNs - lastDelayReturnNs_ < CadenceSlackNs;
  const std::int64_t deadlineNs =
      (continuing ? lastDelayEndNs_ : nowNs) + std::int64_t{std::max(ms, 0)} * 1'000'000;
  // A wait whose time went by while the program was stopped ends at once, and the sound hears
  // of what follows it at once: the next wait presents the screen.
  if (continuing && deadlineNs <= nowNs) {
    lastDelayEndNs_ = deadlineNs;
    lastDelayReturnNs_ = nowNs;
    return;
  }
  present();
  if (ms <= 0) return;
  lastDelayEndNs_ = deadlineNs;
  const timespec deadline{static_cast<time_t>(deadlineNs / 1'000'000'000),
                          static_cast<long>(deadlineNs % 1'000'000'000)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    endOnRecordedSignal();
    // A resume past the deadline goes on at once (the sound waits for what comes next); the
    // next wait redraws.
    if (redrawRequested() && monotonicNs() < deadlineNs) present();
  }
  lastDelayReturnNs_ = monotonicNs();
}

void TerminalConsole::waitForInput(int timeoutMs) {
  present();
  if (view == ConsoleView::Lines) presentLines();
  const std::int64_t deadlineMs = monotonicMs() + std::max(timeoutMs, 0);
  for (;;) {
    if (!noticeShown() && (!codes_.empty() || inputEnded_ || !mouseReports_.empty())) return;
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
  // While the notice shows they wait, as keys do.
  while (!noticeShown() && !mouseReports_.empty()) {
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

bool openStandardDescriptorsClosed() {
  // One poll tells which of the three are closed: POLLNVAL.
  pollfd fds[3] = {{STDIN_FILENO, 0, 0}, {STDOUT_FILENO, 0, 0}, {STDERR_FILENO, 0, 0}};
  if (poll(fds, 3, 0) < 0) return false;
  for (const pollfd& p : fds) {
    if (!(p.revents & POLLNVAL)) continue;
    const int null = open("/dev/null", p.fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (null >= 0 && null != p.fd) {
      dup2(null, p.fd);
      close(null);
    }
  }
  return (fds[1].revents & POLLNVAL) != 0;
}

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
bool TerminalSession::finish(bool messageFollows) { return impl_->console.finish(messageFollows); }
int TerminalSession::takeEndingSignalCode() { return impl_->console.takeEndingSignalCode(); }

}  // namespace kavo
