// The sound mixer: the PC speaker's square wave and the FM chip's emulated output, summed into
// 16-bit mono samples at 48000 Hz. Each FM channel sounds on an emulated chip of its own, so that
// its end is shaped alone, as the speaker's is: a key-off fades the channel out over MixerFadeMs
// before the chip takes it (the chip's key-off jumps its output, and with release rate 0 it then
// holds the channel's level at the few hertz its F-number keeps), and the channel stays silent
// until its key-on, which starts it from its phase 0 and fades it in over MixerFadeMs. It is fed
// timestamped events (tone on, tone off, port writes) and renders into a caller's buffer, each
// event taking effect at the sample of its time. It touches no device and reads no clock, so the
// audio thread and the tests run the same code. The FM chip is there only once it is asked for: the
// speaker alone needs no emulator.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <utility>
#include <vector>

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

inline constexpr int FmChannels = 9;

// One channel of the FM chip on a chip of its own.
struct FmVoice {
  std::unique_ptr<OplChip> chip;  // made at the first write to one of the channel's registers
  bool sounding = false;          // keyed on, or fading out after its key-off
  int fadeLeft = 0;               // samples left of the fade after a key-off
  int fadeInLeft = 0;             // samples left of the fade-in after a key-on from silence
  // The writes that came during the fade (the key-off first), for the chip at its end.
  std::vector<std::pair<std::uint8_t, std::uint8_t>> held;
};

struct SoundMixer {
  SoundMixer() = default;  // the speaker only, until mixerUseChip
  explicit SoundMixer(const OplLibrary& opl) : fm(&opl) {}

  const OplLibrary* fm = nullptr;  // the FM chip's emulator; null: port writes go nowhere
  std::array<FmVoice, FmChannels> voices;
  std::array<std::uint8_t, 256> registers{};  // each register of the chip as last written
  std::bitset<256> written;                   // ... and which were
  std::int64_t originNs = 0;                  // time of sample 0
  std::int64_t renderedSamples = 0;           // samples rendered since the origin
  std::deque<SoundEvent> pending;             // in time order
  int speakerHz = 0;                          // 0: silent
  double speakerPhase = 0;                    // 0..1 of a period
  int speakerFadeLeft = 0;                    // samples left of a silenced tone's fade
  HighPass stages[2];
  bool primed = false;           // the filter has seen the first sample since the origin
  std::uint8_t chipAddress = 0;  // the chip's address latch
  bool muted = false;            // faded out: silent until a skip fades in again
  int fadeInLeft = 0;            // samples left of the fade-in after a skip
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
