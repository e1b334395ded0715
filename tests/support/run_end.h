// How a run on the memory console ended: the screen (or the program) finished, or the scripted
// keys ran out inside it, or a watched console stopped it at a chosen time.
#pragma once

#include <ostream>

#include "devices/memory_devices.h"
#include "files/program_end.h"

namespace kavo::test {

enum class RunEnd { Finished, KeysRanOut, Stopped };

inline std::ostream& operator<<(std::ostream& out, RunEnd end) {
  switch (end) {
    case RunEnd::Finished: return out << "Finished";
    case RunEnd::KeysRanOut: return out << "KeysRanOut";
    case RunEnd::Stopped: return out << "Stopped";
  }
  return out << "RunEnd(" << static_cast<int>(end) << ")";
}

// Runs f on the console's keys: KeysRanOut when they ran out inside it, Finished when it
// returned or ended the program in order.
template <typename F>
RunEnd runOnKeys(MemoryConsole& keys, F f) {
  keys.keysRanOut = false;
  try {
    f();
  } catch (const ProgramEnd&) {
  }
  return keys.keysRanOut ? RunEnd::KeysRanOut : RunEnd::Finished;
}

}  // namespace kavo::test
