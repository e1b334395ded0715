// The default ALSA playback device (which PipeWire and PulseAudio also provide), fed 16-bit mono
// samples. libasound is opened with dlopen when the first sound is made, so that the program's
// start-up does not link it, and its own error messages are silenced: nothing is printed over
// the screen. Writes block only when the device's buffer is full; the pacing is the caller's.
#pragma once

#include "sound/pcm_device.h"

namespace kavo {

// Opens libasound and silences its error messages; the opener of its default device for mono
// (or, failing that, stereo) samples at rateHz, or an empty opener when libasound is missing.
// The opener keeps the library open. On its devices, a write after an underrun prepares the
// device again, which then waits for its start frames before it plays on.
PcmOpener openAlsaDefaultDevice(int rateHz);

}  // namespace kavo
