// The machine's own sound: the speaker and the FM chip synthesised into the default audio
// device, or the terminal bell once per alarm when there is no usable audio device.
//
// The audio libraries are opened when the first alarm begins. One audio thread renders the
// sound mixer into the device, paced by the monotonic clock: the events of the program thread
// carry their monotonic times, and each block of samples is written once the moment of its last
// sample has passed, so that every tone change and register write is heard a fixed short time
// (LeadMs) after it was made, also on a device that takes samples without waiting. Only between
// beginAlarm and endAlarm is anything written; endAlarm drains and closes the device, and the
// thread then sleeps until the next alarm.
#pragma once

#include <memory>

#include "devices/sound.h"

namespace kavo {

class Console;

// How long after an event it is heard: the silence the device gets before the first block.
inline constexpr int SoundLeadMs = 15;

// The sound backend of a real run; rings the console's bell when no audio device can be used.
// Destroying it finishes a sound still playing first.
std::unique_ptr<Sound> makeSystemSound(Console& bellConsole);

}  // namespace kavo
