// The default ALSA playback device (which PipeWire and PulseAudio also provide), fed 16-bit mono
// samples. libasound is opened with dlopen when the first sound is made, so that the program's
// start-up does not link it, and its own error messages are silenced: nothing is printed over
// the screen. Writes block only when the device's buffer is full; the pacing is the caller's.
// Any call on a device may block for as long as the device does (a hung sound server, a sink
// that never reads): only a thread that may be given up on makes them.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

namespace kavo {

struct AlsaLibrary;  // libasound's entry points
struct AlsaLibraryCloser {
  void operator()(AlsaLibrary* library) const;
};
using AlsaLibraryHandle = std::unique_ptr<AlsaLibrary, AlsaLibraryCloser>;

struct AlsaPcm;  // an open playback device
struct AlsaPcmCloser {
  void operator()(AlsaPcm* pcm) const;  // closes at once, dropping what is not yet played
};
using AlsaPcmHandle = std::unique_ptr<AlsaPcm, AlsaPcmCloser>;

// Opens libasound and silences its error messages; null when it is missing.
AlsaLibraryHandle openAlsaLibrary();
// Opens the default device for mono (or, failing that, stereo) samples at rateHz with a buffer
// of about bufferMs, which starts playing once it holds startFrames; null when there is no
// usable device.
AlsaPcmHandle openDefaultPcm(const AlsaLibrary& library, int rateHz, int bufferMs, int startFrames);
// Writes mono samples (the same on both channels of a stereo device). After an underrun the
// device is prepared again and waits for startFrames before it plays on, which gives it back
// its cushion. Once the device has failed for good nothing more is written; false from then on.
bool pcmWrite(AlsaPcm& pcm, std::span<const std::int16_t> samples);
// Drops what the device holds and prepares it again: it waits for startFrames before it plays.
void pcmRestart(AlsaPcm& pcm);
// Waits until everything written has been played.
void pcmDrain(AlsaPcm& pcm);

}  // namespace kavo
