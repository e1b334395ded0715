// The bundle of device faces handed to the rest of the program, with the one piece of state
// the device unit keeps between calls (whether a mouse was found by mouseInit).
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
  bool mousePresent = false;  // set only by mouseInit
};

}  // namespace kavo
