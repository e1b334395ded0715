#include "files/ending_signals.h"

#include <pthread.h>

namespace kavo {

EndingSignalsHeld::EndingSignalsHeld() {
  sigset_t ending;
  sigemptyset(&ending);
  addEndingSignals(ending);
  pthread_sigmask(SIG_BLOCK, &ending, &former_);
  for (const int signal : EndingSignals) heldBefore_ = heldBefore_ && sigismember(&former_, signal);
}

EndingSignalsHeld::~EndingSignalsHeld() {
  // Held already (a run that has not waited yet holds them): the mask is as it was.
  if (!heldBefore_) pthread_sigmask(SIG_SETMASK, &former_, nullptr);
}

}  // namespace kavo
