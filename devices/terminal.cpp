#include "devices/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>

#include "devices/clock.h"
#include "devices/key_decoder.h"
#include "devices/mouse_driver.h"
#include "devices/presenter.h"
#include "devices/signal_give_back.h"
#include "text/program_end.h"

namespace kavo {
namespace {

constexpr char BellByte[] = "\a";
constexpr std::size_t ReadChunkBytes = 256;

void writeAll(int fd, std::string_view bytes) { writeFully(fd, bytes.data(), bytes.size()); }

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
  TerminalConsole(int inFd, int outFd, std::string_view term);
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

  void finish();
  bool mouseCapable() const { return inTty_ && outTty_ && termKnown_; }
  void resetMouse(MouseDriverState& m);
  MousePressInfo mousePressInfo(MouseDriverState& m, int button);

 private:
  void pump(int timeoutMs);
  void readInput();
  void take(DecodedInput& in);
  void giveBack();

  int inFd_, outFd_;
  bool inTty_, outTty_, termKnown_;
  int wakeRead_ = -1, wakeWrite_ = -1;
  bool finished_ = false;
  bool givenBack_ = false;
  bool mouseOn_ = false;  // reporting switched on: reports are kept for the driver
  std::int64_t lastDelayEndNs_ = 0;  // monotonic end of the last delay, for its cadence

  KeyDecoder decoder_;
  std::deque<int> codes_;
  bool inputEnded_ = false;
  // Mouse reports wait here until a query takes them, so that a press and its release that
  // arrive together are still seen as a held button once.
  std::deque<MouseReport> mouseReports_;

  TextScreen last_;
  bool haveLast_ = false;
};

TerminalConsole::TerminalConsole(int inFd, int outFd, std::string_view term)
    : inFd_(inFd), outFd_(outFd), inTty_(isatty(inFd) == 1), outTty_(isatty(outFd) == 1),
      termKnown_(!term.empty() && term != "dumb") {
  if (terminalHeld()) throw std::logic_error("a terminal session is already open");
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
  hold.outTty = outTty_;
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

void TerminalConsole::finish() {
  if (finished_) return;
  present();
  finished_ = true;
  giveBack();
  // After the terminal is back: a reader that has gone away (SIGPIPE) cannot leave it raw.
  if (!outTty_) writeAll(outFd_, plainScreenText(screen));
}

void TerminalConsole::present() {
  if (!outTty_ || finished_) return;
  const bool full = takeRedrawRequest() || !haveLast_;
  writeAll(outFd_, presentFrame(full ? nullptr : &last_, screen));
  last_ = screen;
  haveLast_ = true;
}

void TerminalConsole::bell() {
  if (outTty_ && !finished_) writeAll(outFd_, BellByte);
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
  for (;;) {
    if (!codes_.empty()) {
      const int code = codes_.front();
      codes_.pop_front();
      return code;
    }
    if (inputEnded_) throw ProgramEnd{0};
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

struct TerminalSession::Impl {
  Impl(int inFd, int outFd, std::string_view term) : console(inFd, outFd, term) {}
  TerminalConsole console;
  TerminalMouse mouse{console};
};

TerminalSession::TerminalSession(int inFd, int outFd, std::string_view term)
    : impl_(std::make_unique<Impl>(inFd, outFd, term)) {}
TerminalSession::~TerminalSession() = default;
Console& TerminalSession::console() { return impl_->console; }
Mouse& TerminalSession::mouse() { return impl_->mouse; }
void TerminalSession::finish() { impl_->console.finish(); }

}  // namespace kavo
