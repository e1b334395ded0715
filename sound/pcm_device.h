// A playback device of 16-bit mono samples at MixerRateHz, as the system sound writes into it:
// ALSA's default device in a run, a stand-in in the tests. Any call may block for as long as
// the device does; only a thread that may be given up on makes them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace kavo {

class PcmDevice {
 public:
  virtual ~PcmDevice() = default;  // closes the device at once, dropping what it still holds
  // Writes the samples, waiting while the device's buffer is full; false once the device has
  // failed for good (nothing more is written then).
  virtual bool write(std::span<const std::int16_t> samples) = 0;
  // The frames written that the device has not taken yet.
  virtual std::int64_t framesHeld() = 0;
  // Drops what the device holds; it starts again once it holds its start frames.
  virtual void restart() = 0;
  // Waits until everything written has been played.
  virtual void drain() = 0;
};

// Opens a device with a buffer of about bufferMs that starts playing once it holds startFrames;
// null when there is no usable device.
using PcmOpener = std::function<std::unique_ptr<PcmDevice>(int bufferMs, int startFrames)>;

}  // namespace kavo
