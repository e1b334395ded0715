// The sound mixer: the PC speaker's square wave and the FM chip's emulated output, summed into
// 16-bit mono samples at 48000 Hz. A key-on restarts a channel's phase, which steps the chip's
// output from where the channel held it: the mixer takes that step out of the chip's signal (an
// offset, which the output's AC coupling then lets go of smoothly), as the speaker's edges are
// smoothed. It is fed timestamped events (tone on, tone off, port writes)
// and renders into a caller's buffer, each event taking effect at the sample of its time. It
// touches no device and reads no clock, so the audio thread and the tests run the same code.
// The FM chip is there only once it is asked for: the speaker alone needs no emulator.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <span>

#include "sound/opl_library.h"

namespace kavo {

inline constexpr int MixerRateHz = 48000;
// The length of a fade from full level to silence: a sound never stops on a loud sample.
inline constexpr int MixerFadeMs = 6;
inline constexpr int MixerFadeFrames = MixerRateHz / 1000 * MixerFadeMs;

struct SoundEvent {
  enum class Kind : std::uint8_t { SpeakerOn, SpeakerOff, PortWrite };
  std::int64_t atNs;  // on the feeder's clock
  Kind kind;
  int value = 0;          // hertz for SpeakerOn, port for PortWrite
  std::uint8_t data = 0;  // byte for PortWrite
};

// One-pole high-pass stage (the AC coupling of a sound card's output).
struct HighPass {
  double lastInput = 0;
  double lastOutput = 0;
};

struct SoundMixer {
  SoundMixer() = default;  // the speaker only, until mixerUseChip
  explicit SoundMixer(const OplLibrary& opl) { chip = std::make_unique<OplChip>(opl, MixerRateHz); }

  std::unique_ptr<OplChip> chip;     // null: port writes go nowhere
  std::int64_t originNs = 0;         // time of sample 0
  std::int64_t renderedSamples = 0;  // samples rendered since the origin
  std::deque<SoundEvent> pending;    // in time order
  int speakerHz = 0;                 // 0: silent
  double speakerPhase = 0;           // 0..1 of a period
  int speakerFadeLeft = 0;           // samples left of a silenced tone's fade
  HighPass stages[2];
  bool primed = false;  // the filter has seen the first sample since the origin
  // The chip's key-on edges: its address latch, how many samples after a key-on are still
  // watched for the step it makes, the offset that took the steps out, and the last two samples
  // of the chip (with the offset).
  std::uint8_t chipAddress = 0;
  int keyOnWatchLeft = 0;
  double chipOffset = 0;
  double chipLast[2]{};
  bool muted = false;  // faded out: silent until a skip fades in again
  int fadeInLeft = 0;  // samples left of the fade-in after a skip
};

// Gives the mixer an FM chip of this emulator, if it has none; false when none can be made.
bool mixerUseChip(SoundMixer& mixer, const OplLibrary& opl);
// The next sample rendered is at originNs; queued events before it take effect at once.
void mixerStartAt(SoundMixer& mixer, std::int64_t originNs);
// Queues an event for rendering (events come in time order).
void mixerQueue(SoundMixer& mixer, const SoundEvent& event);
// Applies an event at once, outside any rendering. (A tone silenced while rendering fades out
// over MixerFadeMs from its time; one silenced here stops at once.)
void mixerApply(SoundMixer& mixer, const SoundEvent& event);
// Applies every queued event at once (the stream is over).
void mixerFlush(SoundMixer& mixer);
// Renders the next samples; a queued event takes effect at the first sample at or after it.
void mixerRender(SoundMixer& mixer, std::span<std::int16_t> out);
// Renders the next samples as the sources stand, fading from the level they sound at to silence
// over the span (a smooth step; its last sample is 0); queued events wait. The mixer is then
// muted: what it renders is silence until mixerSkipTo.
void mixerFadeOut(SoundMixer& mixer, std::span<std::int16_t> out);
// Goes on at atNs without rendering the time before it (the stream was stopped): queued events
// up to then take effect at once. A time already rendered is not skipped. What follows a skip
// ahead, or a fade-out, fades in over MixerFadeMs; the caller fades out what it leaves first.
void mixerSkipTo(SoundMixer& mixer, std::int64_t atNs);
// The number of samples from the origin to the first one at or after atNs (0 before it).
std::int64_t mixerSampleAt(const SoundMixer& mixer, std::int64_t atNs);

}  // namespace kavo
