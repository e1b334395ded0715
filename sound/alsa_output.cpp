#include "sound/alsa_output.h"

#include <alsa/asoundlib.h>

#include <vector>

#include "sound/dynamic_library.h"

// The library's soname as the build machine names it (cmake/audio_libraries.cmake); Debian 12's
// in a build that does not say.
#ifndef KAVO_ALSA_SONAME
#define KAVO_ALSA_SONAME "libasound.so.2"
#endif

namespace kavo {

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
  decltype(&snd_pcm_close) close = nullptr;
};

struct AlsaPcm {
  const AlsaLibrary& library;
  snd_pcm_t* pcm;
  int channels;
  std::vector<std::int16_t> frames;  // interleaved copy for a stereo device
  bool failed = false;               // the device broke down: later writes are dropped
};

namespace {

// ALSA reports failures of its configuration and plugins on stderr unless told otherwise.
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// The device starts playing once it holds startFrames (and again so after an underrun).
bool setStartThreshold(const AlsaLibrary& lib, snd_pcm_t* pcm, int startFrames) {
  snd_pcm_sw_params_t* params = nullptr;
  if (lib.swParamsMalloc(&params) < 0) return false;
  const bool done =
      lib.swParamsCurrent(pcm, params) == 0 &&
      lib.setStartThreshold(pcm, params, static_cast<snd_pcm_uframes_t>(startFrames)) == 0 &&
      lib.swParams(pcm, params) == 0;
  lib.swParamsFree(params);
  return done;
}

// Writes frames, recovering from an underrun; false when the device fails for good. A device
// that takes samples without waiting underruns after every write: recovering costs it nothing.
bool writeFrames(AlsaPcm& p, const std::int16_t* data, snd_pcm_uframes_t count) {
  const AlsaLibrary& lib = p.library;
  while (count > 0) {
    const snd_pcm_sframes_t n = lib.writei(p.pcm, data, count);
    if (n < 0) {
      if (lib.recover(p.pcm, static_cast<int>(n), 1) < 0) return false;
      continue;
    }
    data += n * p.channels;
    count -= static_cast<snd_pcm_uframes_t>(n);
  }
  return true;
}

}  // namespace

void AlsaLibraryCloser::operator()(AlsaLibrary* library) const {
  if (library->handle) dlclose(library->handle);
  delete library;
}

void AlsaPcmCloser::operator()(AlsaPcm* pcm) const {
  pcm->library.close(pcm->pcm);
  delete pcm;
}

AlsaLibraryHandle openAlsaLibrary() {
  AlsaLibraryHandle library(new AlsaLibrary);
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
      bindEntry(h, "snd_pcm_close", l.close);
  if (!complete) return nullptr;
  library->setErrorHandler(ignoreAlsaError);
  return library;
}

AlsaPcmHandle openDefaultPcm(const AlsaLibrary& library, int rateHz, int bufferMs,
                             int startFrames) {
  snd_pcm_t* pcm = nullptr;
  if (library.open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) return nullptr;
  for (int channels : {1, 2}) {
    if (library.setParams(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED,
                          static_cast<unsigned>(channels), static_cast<unsigned>(rateHz), 1,
                          static_cast<unsigned>(bufferMs) * 1000) == 0 &&
        setStartThreshold(library, pcm, startFrames))
      return AlsaPcmHandle(new AlsaPcm{library, pcm, channels, {}, false});
  }
  library.close(pcm);
  return nullptr;
}

bool pcmWrite(AlsaPcm& pcm, std::span<const std::int16_t> samples) {
  if (pcm.failed) return false;
  const std::int16_t* data = samples.data();
  if (pcm.channels == 2) {
    pcm.frames.resize(samples.size() * 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
      pcm.frames[2 * i] = pcm.frames[2 * i + 1] = samples[i];
    data = pcm.frames.data();
  }
  pcm.failed = !writeFrames(pcm, data, samples.size());
  return !pcm.failed;
}

void pcmRestart(AlsaPcm& pcm) {
  if (pcm.failed) return;
  pcm.library.drop(pcm.pcm);
  pcm.failed = pcm.library.prepare(pcm.pcm) < 0;
}

void pcmDrain(AlsaPcm& pcm) {
  if (!pcm.failed) pcm.library.drain(pcm.pcm);
}

}  // namespace kavo
