// The real terminal session: the console and the mouse of a run on a Linux terminal. It takes
// the terminal in raw mode (no echo, no line mode; Ctrl+C still raises SIGINT), puts the screen
// buffer on it through the presenter, in the window's size and the locale's character set, reads
// keys (decoded in the same set) and xterm mouse reports from standard input through the key
// decoder, and gives the terminal back exactly as it found it (modes, cursor shown, mouse
// reporting off, colours reset, the normal screen back) on every way out: finish, destruction,
// SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE (exit code 128 + signal), a crash, and a suspend
// (SIGTSTP), after which SIGCONT in the foreground takes raw mode again and redraws. An ending
// signal, a suspend and the end of the input leave the window as the orderly end of what it
// shows (Console::rowsKeptAtEnd). A suspend and the resume are told to the socket that the
// console's reportSuspendsTo names (the sound stops meanwhile).
//
// A screen whose content does not fit the window gives way to a notice until the window is large
// enough (the size is read at the start and on SIGWINCH); keys typed meanwhile wait, in order,
// until the screen shows again; the last screen is drawn as far as it fits. Console::ownScreen
// puts the screens on the alternate screen. TERM=dumb gives plain text, no escape sequence: a
// screen once when it changes as a whole, then the typed characters echoed (one that changes
// nothing rings the bell) and the rows that change otherwise. Standard input need not be a
// terminal (keys can be piped in); its end ends the program in an orderly way. When standard
// output is not a terminal nothing is written during the run and finish writes the last screen
// as plain text. Only one session may exist at a time.
#pragma once

#include <memory>
#include <string>

#include "terminal/charset.h"
#include "terminal/console.h"
#include "terminal/mouse.h"

namespace kavo {

// The notice that stands in for a screen larger than the window, in UTF-8 with no-break spaces
// where a line must not break: from the columns and rows the screen needs and the window's.
using TooSmallNotice = std::string (*)(int neededColumns, int neededRows, int windowColumns,
                                       int windowRows);

// How the session shows the screen.
struct TerminalOptions {
  std::string term;                 // TERM: "dumb" gives plain lines; "" and "dumb" no mouse
  Charset charset = Charset::Utf8;  // of the locale: the bytes shown and typed
  bool colour = true;               // false: no colour codes
  TooSmallNotice tooSmallNotice = nullptr;  // nullptr: the two sizes alone ("80×25 > 80×24")
  bool plainLinesAtEnd = false;  // as output that is no terminal: the last screen as text
  // Without a terminal, the signal handlers only from the first wait or sound on (a run
  // that never waits costs none); until then the signals are held, and one that ends the
  // program is taken at the end (takeEndingSignalCode).
  bool handlersAtFirstWait = false;
};

// TERM, NO_COLOR (set and not empty: no colour) and the locale's character set (LC_ALL, then
// LC_CTYPE, then LANG, by the codeset its name gives; the C library is asked only for a name
// without one).
TerminalOptions terminalOptionsFromEnvironment();

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed (for reading on 0, for
// writing on the others), so that no file or pipe opened later takes its number, and a closed
// standard input is the end of the input; true when standard output was closed.
bool openStandardDescriptorsClosed();

class TerminalSession {
 public:
  // Takes the terminal on these descriptors, which must be open.
  TerminalSession(int inFd, int outFd, const TerminalOptions& options);
  // Gives the terminal back if finish has not (without writing the last screen).
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // The console over the terminal.
  Console& console();
  // xterm mouse reporting (modes 1000 and 1006) as a mouse driver.
  Mouse& mouse();
  // Ends the session: presents the last screen (plain text when output is no terminal) and, when
  // the input ran out, leaves the window as Console::rowsKeptAtEnd says of the last screen; a
  // report kept on the screen gets the cursor below it (the window scrolls a line when it has no
  // row to spare). Then gives the terminal back with the cursor where the program left it, or,
  // when a message follows (messageFollows), on the row below what the screen shows. False when
  // the output is no terminal and the last screen could not be written (a full disk). Later calls
  // do nothing and give true.
  bool finish(bool messageFollows = false);
  // The exit code (128 + signal) of an ending signal that came in an alarm and that no wait
  // took, or 0; the session then ends as on that signal.
  int takeEndingSignalCode();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kavo
