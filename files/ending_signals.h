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

// Holds back the ending signals for its lifetime, so that a file being written is finished
// first; a held signal comes at the end.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t former_;
  bool heldBefore_ = true;  // every ending signal was held already
};

}  // namespace kavo
