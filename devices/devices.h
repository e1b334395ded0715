// The bundle of device faces handed to the rest of the program. It holds no state of its own:
// each face keeps what its device knows.
#pragma once

#include "devices/clock.h"
#include "devices/console.h"
#include "devices/mouse.h"
#include "devices/sound.h"

namespace kavo {

struct Devices {
  Console& console;
  Clock& clock;
  Mouse& mouse;
  Sound& sound;
};

}  // namespace kavo
