// The signals that end the program from outside (the terminal is given back, exit code
// 128 + signal). File writes hold them back so that a file is never left half-written, and the
// audio thread never takes them, so that they reach the thread that holds them back.
#pragma once

#include <signal.h>

namespace kavo {

inline constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Adds the ending signals to a signal set.
inline void addEndingSignals(sigset_t& set) {
  for (const int signal : EndingSignals) sigaddset(&set, signal);
}

}  // namespace kavo
