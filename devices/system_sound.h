// The machine's own sound: the speaker and the FM chip synthesised into the audio device, or
// the terminal bell once per alarm when there is no usable audio device.
#pragma once

#include <memory>

#include "devices/sound.h"

namespace kavo {

class Console;

// The sound backend of a real run; rings the console's bell when no audio device can be used.
std::unique_ptr<Sound> makeSystemSound(Console& bellConsole);

}  // namespace kavo
