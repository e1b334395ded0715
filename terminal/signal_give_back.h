// The terminal given back on the ways out that the program does not see coming: the signal
// handlers of a terminal session and the one process-wide state they read (a handler may
// interrupt any operation of the session, so it touches nothing else).
//   SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE: the end-of-run bytes are written (the terminal is
//     left as the orderly end of what it shows), the terminal is given back and the program ends
//     with exit code 128 + signal; while the daily report is made the first four are only
//     recorded, for the program to end in order (endSignalsInOrder);
//   SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL: the terminal is given back, then the signal takes
//     the course it had before (without a terminal they are left to that course);
//   SIGTSTP: the suspend listener is told, the end-of-run bytes are written (the shell gets the
//     window as the orderly end of what it shows), the terminal is given back and the process
//     stops; SIGCONT takes raw mode, the alternate screen and mouse reporting again, asks for a
//     full redraw and tells the listener, but only in the foreground: resumed in the background
//     the process stops again until the next SIGCONT. Modes are set with SIGTTOU held, so that
//     giving back or taking the terminal never stops the process;
//   SIGWINCH: asks for a full redraw.
// A redraw request also wakes the session: a byte is written to its wake pipe.
#pragma once

#include <termios.h>

#include <cstddef>
#include <string_view>

namespace kavo {

// What the handlers give back and take again, copied before they are installed.
struct TerminalHold {
  int inFd = -1;
  int outFd = -1;
  bool inTty = false;
  bool outEscapes = false;  // the output is a terminal that takes escape sequences (not TERM=dumb)
  termios saved{};          // the modes found at the start
  termios raw{};            // the modes of the run
  int wakeFd = -1;          // write end of the session's wake pipe
};

// The modes of the run: no echo, no line editing, bytes as typed; Ctrl+C, Ctrl+\ and Ctrl+Z
// keep their signals.
termios rawModes(termios found);
// True while a session holds the terminal.
bool terminalHeld();
// Installs the handlers for this terminal (a signal that was ignored stays ignored). Without a
// wake pipe yet (a session with no terminal, until it waits) they wait for handleSignalsNow:
// the ending signals, SIGTSTP and SIGWINCH are held back meanwhile, and an ending one held is
// taken by takeEndingSignal.
void holdTerminal(const TerminalHold& hold);
// Installs the handlers that holdTerminal left waiting, with the session's wake pipe; the
// signals held meanwhile are then handled. Does nothing when they are installed.
void handleSignalsNow(int wakeFd);
// Gives the terminal back and puts the former handlers back. Later calls do nothing.
void releaseTerminal();
// What an ending signal writes before the give-back bytes (at most EndOfRunCapacity bytes; the
// rest is cut). Called from the program, never from a handler.
inline constexpr std::size_t EndOfRunCapacity = 1024;
void setEndOfRunBytes(std::string_view bytes);
// While on, SIGINT, SIGTERM, SIGHUP and SIGQUIT are only recorded (and wake the session) for the
// program to end in order. Until that end is over, a second one of the same kind ends it at once,
// as when off; one of another kind leaves the end under way to itself. Calls nest: it is off
// again once every on has had its off.
void endSignalsInOrder(bool on);
// The ending signal recorded and not yet taken (0: none), and it is taken.
int takeEndingSignal();
// Mouse reporting (xterm modes 1000 and 1006) on; a resumed session switches it on again.
void switchMouseReportingOn();
// The alternate screen on (xterm mode 1049); every give-back leaves it, a resume takes it again.
void switchAlternateScreenOn();
// From now on tells a suspend and the resume after it on this socket (SuspendNotice, a wait of
// up to SuspendReplyMs for a reply, ResumeNotice); -1 ends it.
void reportSuspendsTo(int socketFd);
// True when a resize or a resume asked for a full redraw that no takeRedrawRequest took yet.
bool redrawRequested();
// redrawRequested, and the request is taken.
bool takeRedrawRequest();
// True when the session was resumed since the last call (a resize does not count).
bool takeResumed();
// Writes all bytes, retrying after signals and waiting while a non-blocking descriptor is full;
// false when a write failed (a terminal that is gone is not waited for). Async-signal-safe.
bool writeFully(int fd, const char* bytes, std::size_t size);

}  // namespace kavo
