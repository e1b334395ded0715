// The real terminal session: the console and the mouse of a run on a Linux terminal. It takes
// the terminal in raw mode (no echo, no line mode; Ctrl+C still raises SIGINT), puts the screen
// buffer on it through the presenter, reads keys and xterm mouse reports from standard input
// through the key decoder, and gives the terminal back exactly as it found it (modes, cursor
// shown, mouse reporting off, colours reset) on every way out: finish, destruction, SIGINT,
// SIGTERM, SIGHUP, SIGQUIT, SIGPIPE (exit code 128 + signal), a crash, and a suspend (SIGTSTP), after
// which SIGCONT takes raw mode again and redraws. A suspend and the resume are told to the socket
// that the console's reportSuspendsTo names (the sound stops while the program is stopped).
//
// Standard input need not be a terminal (keys can be piped in); its end ends the program in an
// orderly way. When standard output is not a terminal nothing is written during the run and
// finish writes the last screen as plain text. Only one session may exist at a time.
#pragma once

#include <memory>
#include <string_view>

#include "devices/console.h"
#include "devices/mouse.h"

namespace kavo {

class TerminalSession {
 public:
  // Takes the terminal on these descriptors; term is the TERM value (empty or "dumb": no mouse).
  TerminalSession(int inFd, int outFd, std::string_view term);
  // Gives the terminal back if finish has not (without writing the last screen).
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // The console over the terminal.
  Console& console();
  // xterm mouse reporting (modes 1000 and 1006) as a mouse driver.
  Mouse& mouse();
  // Ends the session: presents the last screen (plain text when output is no terminal), then
  // gives the terminal back with the cursor where the program left it. Later calls do nothing.
  void finish();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kavo
