#include "devices/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>

#include "devices/key_decoder.h"
#include "devices/presenter.h"
#include "devices/program_end.h"

namespace kavo {
namespace {

constexpr char MouseOnBytes[] = "\x1b[?1000h\x1b[?1006h";
// Mouse reporting off, colours reset, cursor shown: what a terminal is given back with.
constexpr char GiveBackBytes[] = "\x1b[?1006l\x1b[?1000l\x1b[0m\x1b[?25h";
constexpr char BellByte[] = "\a";

constexpr int PixelsPerCell = 8;
constexpr int DriverMaxX = ScreenColumns * PixelsPerCell - 1;  // 639, the range after a reset
constexpr int DriverMaxY = ScreenRows * PixelsPerCell - 1;     // 199
constexpr int MouseButtons = 3;
constexpr std::size_t ReadChunkBytes = 256;

// What each handled signal does.
enum class SignalRole {
  End,      // the terminal is given back and the program ends with exit code 128 + signal
  Fault,    // the terminal is given back, then the signal takes the course it had before
  Suspend,  // the terminal is given back and the process stops
  Resume,   // raw mode and mouse reporting again, and a full redraw
  Resize,   // a full redraw
};
struct HandledSignal {
  int number;
  SignalRole role;
};
constexpr HandledSignal HandledSignals[] = {
    {SIGINT,   SignalRole::End},
    {SIGTERM,  SignalRole::End},
    {SIGHUP,   SignalRole::End},
    {SIGQUIT,  SignalRole::End},
    {SIGPIPE,  SignalRole::End},
    {SIGABRT,  SignalRole::Fault},
    {SIGSEGV,  SignalRole::Fault},
    {SIGBUS,   SignalRole::Fault},
    {SIGFPE,   SignalRole::Fault},
    {SIGILL,   SignalRole::Fault},
    {SIGTSTP,  SignalRole::Suspend},
    {SIGCONT,  SignalRole::Resume},
    {SIGWINCH, SignalRole::Resize},
};
constexpr std::size_t HandledCount = std::size(HandledSignals);

// The process-wide state a signal handler needs. A handler may not touch the session object
// (it can interrupt any of its operations), so the session copies here, before it installs the
// handlers, the modes to give back and to take again, and the descriptors; the handlers only
// read these, set the flags and write to the wake pipe. Only one session exists at a time.
struct SignalShared {
  volatile sig_atomic_t active = 0;   // a session holds the terminal
  int inFd = -1;
  int outFd = -1;
  bool inTty = false;
  bool outTty = false;
  termios saved{};                    // the modes found at the start
  termios raw{};                      // the modes of the run
  int wakeFd = -1;                    // write end of the session's wake pipe
  volatile sig_atomic_t mouseOn = 0;  // mouse reporting is switched on
  volatile sig_atomic_t redraw = 0;   // resized or resumed: the next present redraws everything
  volatile sig_atomic_t resumed = 0;  // SIGCONT came since the last suspend
  volatile sig_atomic_t suspendFd = -1;  // where a suspend and a resume are told (the sound's)
  struct sigaction former[NSIG]{};    // what each handled signal did before the session
};
SignalShared shared;

// Writes everything, retrying after signals; a terminal that is gone is not waited for.
void writeAll(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, bytes, size);
    if (n > 0) {
      bytes += n;
      size -= static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      poll(&p, 1, -1);
    } else if (!(n < 0 && errno == EINTR)) {
      return;
    }
  }
}
void writeAll(int fd, std::string_view bytes) { writeAll(fd, bytes.data(), bytes.size()); }

// Async-signal-safe: write and tcsetattr only.
void giveBackTerminal() {
  if (shared.outTty) writeAll(shared.outFd, GiveBackBytes, sizeof GiveBackBytes - 1);
  if (shared.inTty) tcsetattr(shared.inFd, TCSANOW, &shared.saved);
}

void wakeSession() {
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = write(shared.wakeFd, &byte, 1);  // a full pipe is awake anyway
}

extern "C" void onEndingSignal(int signal) {
  if (shared.active) giveBackTerminal();
  _exit(128 + signal);
}

extern "C" void onFault(int signal, siginfo_t* info, void*) {
  if (shared.active) giveBackTerminal();
  shared.active = 0;
  sigaction(signal, &shared.former[signal], nullptr);
  // A fault comes back when the instruction runs again; a signal sent by kill must be sent anew
  // (it stays pending until this handler returns).
  if (info->si_code <= 0) raise(signal);
}

void takeTerminalAgain() {
  if (shared.inTty) tcsetattr(shared.inFd, TCSANOW, &shared.raw);
  if (shared.outTty && shared.mouseOn) writeAll(shared.outFd, MouseOnBytes, sizeof MouseOnBytes - 1);
  shared.redraw = 1;
  wakeSession();
}

// Tells the suspend listener that the program stops, and gives it up to SuspendReplyMs to answer
// (the sound fades out meanwhile). Async-signal-safe: read, write and poll only.
void tellSuspend() {
  const int fd = shared.suspendFd;
  if (fd < 0) return;
  char reply[16];
  while (read(fd, reply, sizeof reply) > 0) {
  }  // an answer that came after an earlier suspend had stopped waiting
  if (write(fd, &SuspendNotice, 1) != 1) return;
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, SuspendReplyMs) > 0) {
    [[maybe_unused]] const ssize_t n = read(fd, reply, sizeof reply);
  }
}

void tellResume() {
  const int fd = shared.suspendFd;
  if (fd >= 0) {
    [[maybe_unused]] const ssize_t n = write(fd, &ResumeNotice, 1);
  }
}

extern "C" void onSuspend(int) {
  const int savedErrno = errno;
  tellSuspend();
  const bool holding = shared.active;
  if (holding) giveBackTerminal();
  shared.resumed = 0;
  struct sigaction stop{}, mine{};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGTSTP, &stop, &mine);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  raise(SIGTSTP);  // the process stops here; SIGCONT (onResume) lets it go on
  sigaction(SIGTSTP, &mine, nullptr);
  // An orphaned process group is not stopped (the kernel drops the signal): go on at once.
  if (!shared.resumed) {
    if (holding) takeTerminalAgain();
    tellResume();
  }
  errno = savedErrno;
}

extern "C" void onResume(int) {
  const int savedErrno = errno;
  if (shared.active) takeTerminalAgain();
  tellResume();
  shared.resumed = 1;
  errno = savedErrno;
}

extern "C" void onResize(int) {
  const int savedErrno = errno;
  shared.redraw = 1;
  wakeSession();
  errno = savedErrno;
}

termios rawModes(termios t) {
  // Bytes as typed: no echo, no line editing, no CR to LF, no flow control; ISIG stays so that
  // Ctrl+C, Ctrl+\ and Ctrl+Z keep their signals.
  t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
  t.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  return t;
}

std::int64_t monotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return std::int64_t{ts.tv_sec} * 1000 + ts.tv_nsec / 1'000'000;
}

std::int64_t monotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return std::int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

// A delay that starts within this time of the previous one's end continues its cadence: a run of
// short waits (the FM alarm makes thousands of 1 ms waits) keeps its total length, whatever each
// wake-up overshoots.
constexpr std::int64_t CadenceSlackNs = 5'000'000;

int buttonIndex(int buttonBit) { return buttonBit == 1 ? 0 : buttonBit == 2 ? 1 : 2; }

// What the mouse driver knows: held buttons, presses counted and the place of the last press
// of each button since the last query, and the ranges the pointer is kept in.
struct MouseState {
  int held = 0;
  int presses[MouseButtons]{};
  int lastX[MouseButtons]{};
  int lastY[MouseButtons]{};
  int minX = 0, maxX = DriverMaxX, minY = 0, maxY = DriverMaxY;
};

int clampToRange(int value, int a, int b) { return std::clamp(value, std::min(a, b), std::max(a, b)); }

void applyReport(MouseState& m, const MouseReport& r) {
  if (!r.pressed) {
    m.held &= ~r.buttonBit;
    return;
  }
  const int i = buttonIndex(r.buttonBit);
  m.held |= r.buttonBit;
  ++m.presses[i];
  m.lastX[i] = clampToRange((r.column - 1) * PixelsPerCell, m.minX, m.maxX);
  m.lastY[i] = clampToRange((r.row - 1) * PixelsPerCell, m.minY, m.maxY);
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
  void reportSuspendsTo(int socketFd) override { shared.suspendFd = socketFd; }

  void finish();
  bool mouseCapable() const { return inTty_ && outTty_ && termKnown_; }
  void resetMouse();
  void setMouseRange(bool horizontal, int min, int max);
  MousePressInfo mousePressInfo(int button);

 private:
  void pump(int timeoutMs);
  void readInput();
  void take(DecodedInput& in);
  void installHandlers();
  void giveBack();

  int inFd_, outFd_;
  bool inTty_, outTty_, termKnown_;
  int wakeRead_ = -1, wakeWrite_ = -1;
  bool finished_ = false;
  bool givenBack_ = false;
  std::int64_t lastDelayEndNs_ = 0;  // monotonic end of the last delay, for its cadence

  KeyDecoder decoder_;
  std::deque<int> codes_;
  bool inputEnded_ = false;
  // Mouse reports wait here until a query takes them, so that a press and its release that
  // arrive together are still seen as a held button once.
  std::deque<MouseReport> mouseReports_;
  MouseState mouse_;

  TextScreen last_;
  bool haveLast_ = false;
  bool installed_[HandledCount]{};  // which handlers to take away again
};

TerminalConsole::TerminalConsole(int inFd, int outFd, std::string_view term)
    : inFd_(inFd), outFd_(outFd), inTty_(isatty(inFd) == 1), outTty_(isatty(outFd) == 1),
      termKnown_(!term.empty() && term != "dumb") {
  if (shared.active) throw std::logic_error("a terminal session is already open");
  int wake[2];
  if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("no pipe for the terminal session");
  wakeRead_ = wake[0];
  wakeWrite_ = wake[1];
  termios found{};
  if (inTty_ && tcgetattr(inFd_, &found) != 0) inTty_ = false;
  shared.inFd = inFd_;
  shared.outFd = outFd_;
  shared.inTty = inTty_;
  shared.outTty = outTty_;
  shared.saved = found;
  shared.raw = rawModes(found);
  shared.wakeFd = wakeWrite_;
  shared.mouseOn = 0;
  shared.redraw = 0;
  shared.suspendFd = -1;
  shared.active = 1;
  installHandlers();  // before raw mode: no moment in raw mode without a way back
  if (inTty_) tcsetattr(inFd_, TCSANOW, &shared.raw);
}

void TerminalConsole::installHandlers() {
  for (std::size_t i = 0; i < HandledCount; ++i) {
    const auto [number, role] = HandledSignals[i];
    struct sigaction action{};
    sigemptyset(&action.sa_mask);
    switch (role) {
      case SignalRole::End: action.sa_handler = onEndingSignal; break;
      case SignalRole::Fault:
        action.sa_sigaction = onFault;
        action.sa_flags = SA_SIGINFO;
        break;
      // The others return to the program: calls they interrupt go on (file reads and writes).
      case SignalRole::Suspend: action.sa_handler = onSuspend; action.sa_flags = SA_RESTART; break;
      case SignalRole::Resume: action.sa_handler = onResume; action.sa_flags = SA_RESTART; break;
      case SignalRole::Resize: action.sa_handler = onResize; action.sa_flags = SA_RESTART; break;
    }
    struct sigaction& former = shared.former[number];
    sigaction(number, nullptr, &former);
    // A signal the caller ignores stays ignored (nohup, a background job's SIGINT).
    if (role != SignalRole::Fault && former.sa_handler == SIG_IGN) continue;
    installed_[i] = sigaction(number, &action, nullptr) == 0;
  }
}

void TerminalConsole::giveBack() {
  if (givenBack_) return;
  givenBack_ = true;
  giveBackTerminal();
  shared.active = 0;
  for (std::size_t i = 0; i < HandledCount; ++i) {
    const int number = HandledSignals[i].number;
    if (installed_[i]) sigaction(number, &shared.former[number], nullptr);
  }
  shared.wakeFd = -1;
  shared.suspendFd = -1;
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
  const bool full = !haveLast_ || shared.redraw;
  shared.redraw = 0;
  writeAll(outFd_, presentFrame(full ? nullptr : &last_, screen));
  last_ = screen;
  haveLast_ = true;
}

void TerminalConsole::bell() {
  if (outTty_ && !finished_) writeAll(outFd_, BellByte, 1);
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
  if (shared.redraw) present();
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
  if (shared.mouseOn) mouseReports_.insert(mouseReports_.end(), in.mouse.begin(), in.mouse.end());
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
    if (shared.redraw) present();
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

void TerminalConsole::resetMouse() {
  mouse_ = MouseState{};
  mouseReports_.clear();
}

void TerminalConsole::setMouseRange(bool horizontal, int min, int max) {
  (horizontal ? mouse_.minX : mouse_.minY) = min;
  (horizontal ? mouse_.maxX : mouse_.maxY) = max;
}

MousePressInfo TerminalConsole::mousePressInfo(int button) {
  // Reporting goes on with the first query, so that it is on only while the waiting screen
  // polls (a run without pause resets the driver but never asks it).
  if (!shared.mouseOn && outTty_) {
    writeAll(outFd_, MouseOnBytes, sizeof MouseOnBytes - 1);
    shared.mouseOn = 1;
  }
  pump(0);
  // Reports up to and including the next press: a press is always seen with its button held.
  while (!mouseReports_.empty()) {
    const MouseReport r = mouseReports_.front();
    mouseReports_.pop_front();
    applyReport(mouse_, r);
    if (r.pressed) break;
  }
  const int i = std::clamp(button, 0, MouseButtons - 1);
  MousePressInfo info{mouse_.held, mouse_.presses[i], mouse_.lastX[i], mouse_.lastY[i]};
  mouse_.presses[i] = 0;
  return info;
}

class TerminalMouse final : public Mouse {
 public:
  explicit TerminalMouse(TerminalConsole& con) : con_(con) {}
  bool driverPresent() override { return con_.mouseCapable(); }
  void resetDriver() override { con_.resetMouse(); }
  void setHorizontalRange(int min, int max) override { con_.setMouseRange(true, min, max); }
  void setVerticalRange(int min, int max) override { con_.setMouseRange(false, min, max); }
  MousePressInfo pressInfo(int button) override { return con_.mousePressInfo(button); }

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
