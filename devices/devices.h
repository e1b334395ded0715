// The bundle of device faces handed to the rest of the program. It holds no state of its own:
// each face keeps what its device knows.
#pragma once

#include "machine/clock.h"
#include "sound/sound.h"
#include "sound/system_sound.h"
#include "terminal/console.h"
#include "terminal/mouse.h"

namespace kavo {

struct Devices {
  Console& console;
  Clock& clock;
  Mouse& mouse;
  Sound& sound;
};

// The console's bell, suspend reports and end in order, as the system sound asks for them.
inline SoundHost soundHostOf(Console& console) {
  return {[&console] { console.bell(); },
          [&console](int socketFd) { console.reportSuspendsTo(socketFd); },
          [&console](bool alarmSounds) { console.endSignalsInOrder(alarmSounds); }};
}

}  // namespace kavo
