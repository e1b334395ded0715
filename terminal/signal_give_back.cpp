#include "terminal/signal_give_back.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <iterator>

#include "files/ending_signals.h"
#include "files/file_replacement.h"
#include "machine/suspend_notice.h"
#include "terminal/console.h"

namespace kavo {
namespace {

// Writes the give-back bytes (mouse reporting off, colours reset, cursor shown, the normal
// screen back unless the caller left the alternate one already) and restores the modes found;
// async-signal-safe.
void giveBackTerminal(bool alternateLeft = false);

constexpr char MouseOnBytes[] = "\x1b[?1000h\x1b[?1006h";
// Mouse reporting off, colours reset, cursor shown: what a terminal is given back with.
constexpr char GiveBackBytes[] = "\x1b[?1006l\x1b[?1000l\x1b[0m\x1b[?25h";
// The alternate screen (xterm mode 1049: the normal screen and its cursor are kept meanwhile).
constexpr char AlternateScreenOn[] = "\x1b[?1049h";
constexpr char AlternateScreenOff[] = "\x1b[?1049l";

// What each handled signal does.
enum class SignalRole {
  End,      // the terminal is given back and the program ends with exit code 128 + signal
  Fault,    // the terminal is given back, then the signal takes the course it had before
  Suspend,  // the terminal is given back and the process stops
  Resume,   // in the foreground: raw mode and mouse reporting again, and a full redraw
  Resize,   // a full redraw
};
struct HandledSignal {
  int number;
  SignalRole role;
};
// clang-format off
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
// clang-format on
constexpr std::size_t HandledCount = std::size(HandledSignals);

// The process-wide state of the handlers: the session copies here, before it installs them,
// the modes to give back and to take again and the descriptors; the handlers only read these,
// set the flags and write to the wake pipe. Only one session exists at a time.
struct SignalShared {
  volatile sig_atomic_t active = 0;  // a session holds the terminal
  TerminalHold hold;
  volatile sig_atomic_t mouseOn = 0;     // mouse reporting is switched on
  volatile sig_atomic_t redraw = 0;      // resized or resumed: the next present redraws everything
  volatile sig_atomic_t resumed = 0;     // resumed: a view without a screen shows it again
  volatile sig_atomic_t alternate = 0;   // the program shows its screens on the alternate screen
  volatile sig_atomic_t suspendFd = -1;  // where a suspend and a resume are told (the sound's)
  volatile sig_atomic_t endInOrder = 0;  // turned on, less turned off: ending signals recorded
  volatile sig_atomic_t endingSignal = 0;  // recorded for the program to end in order
  volatile sig_atomic_t endingTaken = 0;   // ... and the program took it: its end is under way
  bool installed[HandledCount]{};          // which handlers to take away again
  // A session without a terminal holds some signals back until it first waits (most runs never
  // do), and installs the handlers only then; maskBefore is the mask it found.
  volatile sig_atomic_t deferred = 0;
  sigset_t maskBefore{};
  // The end-of-run bytes in two buffers: the program fills the one not in use, then switches.
  char endOfRun[2][EndOfRunCapacity]{};
  std::size_t endOfRunSize[2]{};
  volatile sig_atomic_t endOfRunInUse = 0;
  struct sigaction former[NSIG] {};  // what each handled signal did before the session
};
SignalShared shared;

void wakeSession() {
  const char byte = 1;
  [[maybe_unused]] const ssize_t n =
      write(shared.hold.wakeFd, &byte, 1);  // a full pipe is awake anyway
}

extern "C" void onEndingSignal(int signal) {
  // The first one in an alarm is left to the program; a second of its kind ends at once.
  if (signal != SIGPIPE && shared.active && (shared.endInOrder || shared.endingTaken)) {
    if (shared.endingSignal == 0) {
      const int savedErrno = errno;
      shared.endingSignal = signal;
      wakeSession();
      errno = savedErrno;
      return;
    }
    if (shared.endingSignal != signal) return;  // the end under way is the first one's
  }
  if (shared.active) {
    const int i = shared.endOfRunInUse;
    if (shared.hold.outEscapes)
      writeFully(shared.hold.outFd, shared.endOfRun[i], shared.endOfRunSize[i]);
    giveBackTerminal();
  }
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

// Sets the modes and writes with SIGTTOU held: a process the shell has already put in the
// background (a wrapper that stopped first hands the terminal back at once) is not stopped by
// the kernel for it. Async-signal-safe.
class TtouHeld {
 public:
  TtouHeld() {
    sigset_t ttou;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, &former_);
  }
  ~TtouHeld() { sigprocmask(SIG_SETMASK, &former_, nullptr); }
  TtouHeld(const TtouHeld&) = delete;
  TtouHeld& operator=(const TtouHeld&) = delete;

 private:
  sigset_t former_;
};

void writeBytes(const char* bytes, std::size_t size) { writeFully(shared.hold.outFd, bytes, size); }

void takeTerminalAgain() {
  const TerminalHold& h = shared.hold;
  {
    const TtouHeld held;
    if (h.inTty) tcsetattr(h.inFd, TCSANOW, &h.raw);
    if (h.outEscapes && shared.alternate)
      writeBytes(AlternateScreenOn, sizeof AlternateScreenOn - 1);
    if (h.outEscapes && shared.mouseOn) writeBytes(MouseOnBytes, sizeof MouseOnBytes - 1);
  }
  shared.redraw = 1;
  shared.resumed = 1;
  wakeSession();
}

// True when the process's group has the terminal in the foreground (or there is no terminal).
bool inForeground() {
  const TerminalHold& h = shared.hold;
  const pid_t foreground = tcgetpgrp(h.inTty ? h.inFd : h.outFd);
  return foreground < 0 || foreground == getpgrp();
}

// True when a SIGCONT waits, held back by the handler that runs.
bool resumePending() {
  sigset_t pending;
  return sigpending(&pending) == 0 && sigismember(&pending, SIGCONT) == 1;
}

// Stops the process group until the next SIGCONT, which is then taken here (a SIGCONT ignored
// for a moment is dropped); false when the process did not stop (an orphaned process group,
// SIGTTIN ignored by the parent). The whole group stops, as the kernel stops it for a read from
// the background: the shell then sees the job stopped (a wrapper too) and its fg resumes it.
bool stopUntilResumed() {
  kill(0, SIGTTIN);
  if (!resumePending()) return false;
  struct sigaction ignore {
  }, mine{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGCONT, &ignore, &mine);
  sigaction(SIGCONT, &mine, nullptr);
  return true;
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

// SIGCONT is held while this runs (see holdTerminal): a resume that comes while the terminal is
// being given back (fg typed at once) waits, and is not lost to the stop that follows.
extern "C" void onSuspend(int) {
  const int savedErrno = errno;
  tellSuspend();
  const bool holding = shared.active;
  if (holding) {
    // The shell gets the window as the orderly end of what it shows would leave it. From the
    // alternate screen the user's own comes back first, nothing written before: a wrapper
    // stopped by the same Ctrl+Z lets its shell write at once, and that must land on it.
    const int i = shared.endOfRunInUse;
    const TtouHeld held;
    const bool alternateLeft = shared.hold.outEscapes && shared.alternate;
    if (alternateLeft) {
      writeBytes(AlternateScreenOff, sizeof AlternateScreenOff - 1);
    } else if (shared.hold.outEscapes) {
      writeBytes(shared.endOfRun[i], shared.endOfRunSize[i]);
    }
    giveBackTerminal(alternateLeft);
  }
  struct sigaction stop {};
  struct sigaction mine {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGTSTP, &stop, &mine);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  // The process stops here; the SIGCONT that lets it go on runs onResume when this returns.
  if (!resumePending()) raise(SIGTSTP);
  sigaction(SIGTSTP, &mine, nullptr);
  // An orphaned process group is not stopped (the kernel drops the signal): go on at once.
  if (!resumePending()) {
    if (holding) takeTerminalAgain();
    tellResume();
  }
  errno = savedErrno;
}

extern "C" void onResume(int) {
  const int savedErrno = errno;
  if (shared.active) {
    // Raw mode only in the foreground: resumed in the background (bg, or a SIGCONT before the
    // shell gave the terminal), the process waits stopped for the next SIGCONT.
    while (!inForeground() && stopUntilResumed()) {
    }
    takeTerminalAgain();
  }
  tellResume();
  errno = savedErrno;
}

extern "C" void onResize(int) {
  const int savedErrno = errno;
  shared.redraw = 1;
  wakeSession();
  errno = savedErrno;
}

}  // namespace

termios rawModes(termios t) {
  t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
  t.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  return t;
}

bool terminalHeld() { return shared.active != 0; }

namespace {

// The signals a session without a terminal holds back until it installs its handlers: those
// that end the program, the suspend and the resize. SIGPIPE comes only from a write of the
// program's own, SIGCONT cannot be held from resuming.
sigset_t deferredSignals() {
  sigset_t set;
  sigemptyset(&set);
  addEndingSignals(set);
  sigaddset(&set, SIGTSTP);
  sigaddset(&set, SIGWINCH);
  return set;
}

// Installs the handlers, then sets the signal mask back, or to restoreMask when given.
void installHandlers(const sigset_t* restoreMask) {
  const TerminalHold& hold = shared.hold;
  // Without a terminal a fault has nothing to give back: its handler would only pass it on.
  const bool faultsHandled = hold.inTty || hold.outEscapes;
  // Each handler takes its place in one call that also tells what it replaces. The signals wait
  // meanwhile, so that one the caller ignores is never handled before its former action is put
  // back (a pending signal that is to be ignored is dropped).
  sigset_t handled;
  sigset_t mask;
  sigemptyset(&handled);
  for (const HandledSignal& s : HandledSignals) sigaddset(&handled, s.number);
  sigprocmask(SIG_BLOCK, &handled, &mask);
  for (std::size_t i = 0; i < HandledCount; ++i) {
    const auto [number, role] = HandledSignals[i];
    shared.installed[i] = false;
    if (role == SignalRole::Fault && !faultsHandled) continue;
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    switch (role) {
      case SignalRole::End: action.sa_handler = onEndingSignal; break;
      case SignalRole::Fault:
        action.sa_sigaction = onFault;
        action.sa_flags = SA_SIGINFO;
        break;
      // The others return to the program: calls they interrupt go on (file reads and writes).
      case SignalRole::Suspend:
        action.sa_handler = onSuspend;
        action.sa_flags = SA_RESTART;
        sigaddset(&action.sa_mask, SIGCONT);
        break;
      case SignalRole::Resume:
        action.sa_handler = onResume;
        action.sa_flags = SA_RESTART;
        break;
      case SignalRole::Resize:
        action.sa_handler = onResize;
        action.sa_flags = SA_RESTART;
        break;
    }
    struct sigaction& former = shared.former[number];
    if (sigaction(number, &action, &former) != 0) continue;
    // A signal the caller ignores stays ignored (nohup, a background job's SIGINT).
    if (role != SignalRole::Fault && former.sa_handler == SIG_IGN) {
      sigaction(number, &former, nullptr);
      continue;
    }
    shared.installed[i] = true;
  }
  sigprocmask(SIG_SETMASK, restoreMask ? restoreMask : &mask, nullptr);
}

// The ending signal that came while a session without a terminal held them back, taken from the
// pending ones (0: none); one the caller ignores or held itself is none. Every other one held is
// taken too: the end under way is the first one's, as when they are handled.
int takeHeldEndingSignal() {
  sigset_t pending;
  if (sigpending(&pending) != 0) return 0;
  int first = 0;
  for (const int number : EndingSignals) {
    if (sigismember(&pending, number) != 1 || sigismember(&shared.maskBefore, number) == 1)
      continue;
    struct sigaction action {};
    if (sigaction(number, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) continue;
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, number);
    const timespec now{0, 0};
    if (sigtimedwait(&one, nullptr, &now) == number && first == 0) first = number;
  }
  return first;
}

}  // namespace

void holdTerminal(const TerminalHold& hold) {
  shared.hold = hold;
  shared.endOfRunSize[shared.endOfRunInUse] = 0;
  shared.mouseOn = 0;
  shared.redraw = 0;
  shared.resumed = 0;
  shared.alternate = 0;
  shared.suspendFd = -1;
  shared.endInOrder = 0;
  shared.endingSignal = 0;
  shared.endingTaken = 0;
  shared.active = 1;
  for (bool& installed : shared.installed) installed = false;
  if (hold.wakeFd < 0) {
    // A session without a terminal to give back: a run that never waits ends before any
    // handler would matter, and a signal held meanwhile is taken in order at its end
    // (takeEndingSignal).
    const sigset_t held = deferredSignals();
    sigprocmask(SIG_BLOCK, &held, &shared.maskBefore);
    shared.deferred = 1;
    return;
  }
  shared.deferred = 0;
  installHandlers(nullptr);
}

void handleSignalsNow(int wakeFd) {
  if (!shared.active || !shared.deferred) return;
  shared.hold.wakeFd = wakeFd;
  shared.deferred = 0;
  // The held signals are handled as the mask found at the start lets them through.
  installHandlers(&shared.maskBefore);
}

void releaseTerminal() {
  if (!shared.active) return;
  giveBackTerminal();
  shared.active = 0;
  if (shared.deferred) {
    shared.deferred = 0;
    sigprocmask(SIG_SETMASK, &shared.maskBefore, nullptr);
  }
  for (std::size_t i = 0; i < HandledCount; ++i) {
    const int number = HandledSignals[i].number;
    if (shared.installed[i]) sigaction(number, &shared.former[number], nullptr);
    shared.installed[i] = false;
  }
  shared.hold.wakeFd = -1;
  shared.suspendFd = -1;
}

void reportSuspendsTo(int socketFd) { shared.suspendFd = socketFd; }

void endSignalsInOrder(bool on) {
  if (on) {
    shared.endInOrder = shared.endInOrder + 1;
  } else if (shared.endInOrder > 0) {
    shared.endInOrder = shared.endInOrder - 1;
  }
}

int takeEndingSignal() {
  if (shared.deferred && !shared.endingSignal && !shared.endingTaken)
    shared.endingSignal = takeHeldEndingSignal();
  if (!shared.endingSignal || shared.endingTaken) return 0;
  shared.endingTaken = 1;
  return shared.endingSignal;
}

namespace {

void giveBackTerminal(bool alternateLeft) {
  const TerminalHold& h = shared.hold;
  if (!h.outEscapes && !h.inTty) return;  // no terminal: nothing to give back
  const TtouHeld held;
  if (h.outEscapes) writeBytes(GiveBackBytes, sizeof GiveBackBytes - 1);
  if (h.outEscapes && shared.alternate && !alternateLeft)
    writeBytes(AlternateScreenOff, sizeof AlternateScreenOff - 1);
  if (h.inTty) tcsetattr(h.inFd, TCSANOW, &h.saved);
}

}  // namespace

void setEndOfRunBytes(std::string_view bytes) {
  const int next = 1 - shared.endOfRunInUse;
  const std::size_t size = std::min(bytes.size(), EndOfRunCapacity);
  std::copy_n(bytes.data(), size, shared.endOfRun[next]);
  shared.endOfRunSize[next] = size;
  shared.endOfRunInUse = next;
}

void switchMouseReportingOn() {
  if (shared.mouseOn) return;
  if (shared.hold.outEscapes) writeFully(shared.hold.outFd, MouseOnBytes, sizeof MouseOnBytes - 1);
  shared.mouseOn = 1;
}

void switchAlternateScreenOn() {
  if (shared.alternate) return;
  if (shared.hold.outEscapes) writeBytes(AlternateScreenOn, sizeof AlternateScreenOn - 1);
  shared.alternate = 1;
}

bool redrawRequested() { return shared.redraw != 0; }

bool takeResumed() {
  if (!shared.resumed) return false;
  shared.resumed = 0;
  return true;
}

bool takeRedrawRequest() {
  if (!shared.redraw) return false;
  shared.redraw = 0;
  return true;
}

bool writeFully(int fd, const char* bytes, std::size_t size) {
  return writeAll(fd, std::string_view(bytes, size)) == 0;
}

}  // namespace kavo
