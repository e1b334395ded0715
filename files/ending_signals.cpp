/*
 * Blocks the ending signals in the calling thread and later restores its earlier mask, so holds
 * can nest.
 */
#include "files/ending_signals.h"

#include <pthread.h>

namespace kavo {

EndingSignalsHeld::EndingSignalsHeld() {
  sigset_t ending;
  sigemptyset(&ending);
  addEndingSignals(ending);
  pthread_sigmask(SIG_BLOCK, &ending, &former_);
}

EndingSignalsHeld::~EndingSignalsHeld() { pthread_sigmask(SIG_SETMASK, &former_, nullptr); }

}  // namespace kavo
