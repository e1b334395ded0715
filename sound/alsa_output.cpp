/*
 * Plays 16-bit mono samples on ALSA's "default" device, with the library loaded at run time, so
 * that a machine without it gets an empty opener instead of a program that cannot start.
 * openAlsaDefaultDevice loads the library and binds its entries once; the opener it returns then
 * opens and configures one device per call. The opener and its devices share the library, which
 * stays loaded until the last of them is gone. A failure that ALSA cannot recover from is
 * remembered by the device, and its later writes return false at once.
 */
#include "sound/alsa_output.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "sound/dynamic_library.h"

// The library's soname as the build machine names it (cmake/audio_libraries.cmake); Debian 12's
// in a build that does not say.
#ifndef KAVO_ALSA_SONAME
#define KAVO_ALSA_SONAME "libasound.so.2"
#endif

namespace kavo {

// decltype takes the entries' types from the ALSA header without calling for the library at link
// time. Copying is deleted because two copies would close the same handle twice.
struct AlsaLibrary {
  void* handle = nullptr;
  decltype(&snd_lib_error_set_handler) setErrorHandler = nullptr;
  decltype(&snd_pcm_open) open = nullptr;
  decltype(&snd_pcm_set_params) setParams = nullptr;
  decltype(&snd_pcm_writei) writei = nullptr;
  decltype(&snd_pcm_recover) recover = nullptr;
  decltype(&snd_pcm_sw_params_malloc) swParamsMalloc = nullptr;
  decltype(&snd_pcm_sw_params_free) swParamsFree = nullptr;
  decltype(&snd_pcm_sw_params_current) swParamsCurrent = nullptr;
  decltype(&snd_pcm_sw_params_set_start_threshold) setStartThreshold = nullptr;
  decltype(&snd_pcm_sw_params) swParams = nullptr;
  decltype(&snd_pcm_drain) drain = nullptr;
  decltype(&snd_pcm_drop) drop = nullptr;
  decltype(&snd_pcm_prepare) prepare = nullptr;
  decltype(&snd_pcm_avail) avail = nullptr;
  decltype(&snd_pcm_get_params) getParams = nullptr;
  decltype(&snd_pcm_close) close = nullptr;

  AlsaLibrary() = default;
  AlsaLibrary(const AlsaLibrary&) = delete;
  AlsaLibrary& operator=(const AlsaLibrary&) = delete;
  ~AlsaLibrary() {
    if (handle) dlclose(handle);
  }
};

namespace {

// ALSA reports failures of its configuration and plugins on stderr unless told otherwise.
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// The device starts playing once it holds startFrames (and again so after an underrun).
bool setStartThreshold(const AlsaLibrary& lib, snd_pcm_t* pcm, int startFrames) {
  // Starts from the parameters in force, so that only the threshold changes. It must follow
  // setParams, which sets a threshold of its own. The copy is freed whichever step fails.
  snd_pcm_sw_params_t* params = nullptr;
  if (lib.swParamsMalloc(&params) < 0) return false;
  const bool done =
      lib.swParamsCurrent(pcm, params) == 0 &&
      lib.setStartThreshold(pcm, params, static_cast<snd_pcm_uframes_t>(startFrames)) == 0 &&
      lib.swParams(pcm, params) == 0;
  lib.swParamsFree(params);
  return done;
}

// An open playback device.
class AlsaDevice final : public PcmDevice {
 public:
  AlsaDevice(std::shared_ptr<const AlsaLibrary> library, snd_pcm_t* pcm, int channels)
      : library_(std::move(library)), pcm_(pcm), channels_(channels) {
    snd_pcm_uframes_t period = 0;
    if (library_->getParams(pcm_, &bufferFrames_, &period) < 0) bufferFrames_ = 0;
  }
  AlsaDevice(const AlsaDevice&) = delete;
  AlsaDevice& operator=(const AlsaDevice&) = delete;
  // The body runs before library_ is released, so the code of close is still loaded here.
  ~AlsaDevice() override { library_->close(pcm_); }

  bool write(std::span<const std::int16_t> samples) override {
    if (failed_) return false;
    const std::int16_t* data = samples.data();
    // Samples 5, 7 become 5, 5, 7, 7, but the count passed on stays 2, since ALSA counts frames
    // and not samples.
    if (channels_ == 2) {
      frames_.resize(samples.size() * 2);
      for (std::size_t i = 0; i < samples.size(); ++i)
        frames_[2 * i] = frames_[2 * i + 1] = samples[i];
      data = frames_.data();
    }
    failed_ = !writeFrames(data, samples.size());
    return !failed_;
  }
  // What the buffer holds: its size less the room in it (an underrun, or a failed device,
  // holds nothing).
  std::int64_t framesHeld() override {
    const snd_pcm_sframes_t room = failed_ ? -1 : library_->avail(pcm_);
    if (room < 0) return 0;
    // With a buffer of 4800 frames and room for 1200, 3600 are held. The cast keeps the
    // subtraction signed; an unknown buffer size (0) gives 0.
    return std::max<std::int64_t>(0, static_cast<std::int64_t>(bufferFrames_) - room);
  }
  void restart() override {
    if (failed_) return;
    // drop discards what is still to be played and stops the device; it takes no new frames until
    // prepare.
    library_->drop(pcm_);
    failed_ = library_->prepare(pcm_) < 0;
  }
  // Waits until the frames held have been played. The device is then stopped, and needs restart()
  // before another write.
  void drain() override {
    if (!failed_) library_->drain(pcm_);
  }

 private:
  // Writes frames, recovering from an underrun; false when the device fails for good. A device
  // that takes samples without waiting underruns after every write: recovering costs it nothing.
  bool writeFrames(const std::int16_t* data, snd_pcm_uframes_t count) {
    while (count > 0) {
      const snd_pcm_sframes_t n = library_->writei(pcm_, data, count);
      if (n < 0) {
        // After a recovery the same frames are offered again, as a failed call took none.
        if (library_->recover(pcm_, static_cast<int>(n), 1) < 0) return false;
        continue;
      }
      // A call may take fewer frames than offered: of 100 stereo frames with 60 taken, data moves
      // on 120 samples and 40 frames remain.
      data += n * channels_;
      count -= static_cast<snd_pcm_uframes_t>(n);
    }
    return true;
  }

  const std::shared_ptr<const AlsaLibrary> library_;
  snd_pcm_t* const pcm_;
  const int channels_;
  snd_pcm_uframes_t bufferFrames_ = 0;
  std::vector<std::int16_t> frames_;  // interleaved copy for a stereo device
  bool failed_ = false;               // the device broke down: later writes are dropped
};

std::shared_ptr<const AlsaLibrary> openLibrary() {
  auto library = std::make_shared<AlsaLibrary>();
  library->handle = openSharedLibrary({KAVO_ALSA_SONAME});
  if (!library->handle) return nullptr;
  void* h = library->handle;
  AlsaLibrary& l = *library;
  const bool complete =
      bindEntry(h, "snd_lib_error_set_handler", l.setErrorHandler) &&
      bindEntry(h, "snd_pcm_open", l.open) && bindEntry(h, "snd_pcm_set_params", l.setParams) &&
      bindEntry(h, "snd_pcm_writei", l.writei) && bindEntry(h, "snd_pcm_recover", l.recover) &&
      bindEntry(h, "snd_pcm_sw_params_malloc", l.swParamsMalloc) &&
      bindEntry(h, "snd_pcm_sw_params_free", l.swParamsFree) &&
      bindEntry(h, "snd_pcm_sw_params_current", l.swParamsCurrent) &&
      bindEntry(h, "snd_pcm_sw_params_set_start_threshold", l.setStartThreshold) &&
      bindEntry(h, "snd_pcm_sw_params", l.swParams) && bindEntry(h, "snd_pcm_drain", l.drain) &&
      bindEntry(h, "snd_pcm_drop", l.drop) && bindEntry(h, "snd_pcm_prepare", l.prepare) &&
      bindEntry(h, "snd_pcm_avail", l.avail) && bindEntry(h, "snd_pcm_get_params", l.getParams) &&
      bindEntry(h, "snd_pcm_close", l.close);
  // The handle of an incomplete library is closed by the destructor of AlsaLibrary.
  if (!complete) return nullptr;
  library->setErrorHandler(ignoreAlsaError);
  return library;
}

std::unique_ptr<PcmDevice> openDefaultPcm(const std::shared_ptr<const AlsaLibrary>& library,
                                          int rateHz, int bufferMs, int startFrames) {
  snd_pcm_t* pcm = nullptr;
  if (library->open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) return nullptr;
  // Mono first, then stereo on the same open handle if either step fails. ALSA may resample (the
  // 1), and takes the latency in microseconds: 200 ms become 200000.
  for (int channels : {1, 2}) {
    if (library->setParams(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED,
                           static_cast<unsigned>(channels), static_cast<unsigned>(rateHz), 1,
                           static_cast<unsigned>(bufferMs) * 1000) == 0 &&
        setStartThreshold(*library, pcm, startFrames))
      return std::make_unique<AlsaDevice>(library, pcm, channels);
  }
  // No AlsaDevice has taken over pcm at this point, so it is closed by hand.
  library->close(pcm);
  return nullptr;
}

}  // namespace

PcmOpener openAlsaDefaultDevice(int rateHz) {
  std::shared_ptr<const AlsaLibrary> library = openLibrary();
  if (!library) return {};
  return [library, rateHz](int bufferMs, int startFrames) {
    return openDefaultPcm(library, rateHz, bufferMs, startFrames);
  };
}

}  // namespace kavo
