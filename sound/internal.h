// What the tests of sound/ look at inside it, apart from the interface of its modules.
#pragma once

#include <cstdint>

#include "sound/sound_mixer.h"

namespace kavo::detail {

// The speaker's square wave at a phase in [0, 1) of its period: +1 in the first half, −1 in the
// second, each edge smoothed over step (the phase that one sample advances, at most 0.5).
double speakerWave(double phase, double step);
// The time of the next sample to render.
std::int64_t mixerTimeNs(const SoundMixer& mixer);

}  // namespace kavo::detail
