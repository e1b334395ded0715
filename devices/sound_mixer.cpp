#include "devices/sound_mixer.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace kavo {
namespace {

constexpr std::int64_t NsPerSecond = 1'000'000'000;

// The speaker's square wave at about a quarter of full scale; the FM chip's two channels at
// full level reach about half of it.
constexpr double SpeakerAmplitude = 6000;

// Two stages at 50 Hz keep the tones and take out what the chip leaves after a key-off: with
// release rate 0 its envelope holds, at the few hertz of the F-number bits the key-off keeps.
constexpr double HighPassHz = 50;
// exp(-2 pi HighPassHz / MixerRateHz), written out so that nothing is computed at start-up.
constexpr double HighPassPole = 0.9934763870659812;
static_assert(HighPassHz == 50 && MixerRateHz == 48000, "recompute HighPassPole");

// Band-limited step correction of a square wave's edges (polynomial band-limited step).
double edgeCorrection(double phase, double step) {
  if (phase < step) {
    const double t = phase / step;
    return t + t - t * t - 1;
  }
  if (phase > 1 - step) {
    const double t = (phase - 1) / step;
    return t * t + t + t + 1;
  }
  return 0;
}

// A phase in [0, 1.5) brought back into [0, 1).
double wrapPhase(double p) { return p >= 1 ? p - 1 : p; }

double speakerSample(SoundMixer& m) {
  if (m.speakerHz <= 0) return 0;
  const double step = std::min(0.5, static_cast<double>(m.speakerHz) / MixerRateHz);
  const double p = m.speakerPhase;
  double v = p < 0.5 ? 1 : -1;
  v += edgeCorrection(p, step);
  v -= edgeCorrection(wrapPhase(p + 0.5), step);
  m.speakerPhase = wrapPhase(p + step);
  return v * SpeakerAmplitude;
}

double highPass(HighPass& s, double x) {
  const double y = x - s.lastInput + HighPassPole * s.lastOutput;
  s.lastInput = x;
  s.lastOutput = y;
  return y;
}

// One output sample of the summed sources: filtered, then clipped to 16 bits.
std::int16_t mixSample(SoundMixer& m, double x) {
  if (!m.primed) {  // start the filter on the first sample rather than with a step from 0
    m.stages[0] = {x, 0};
    m.stages[1] = {0, 0};
    m.primed = true;
  }
  const double y = highPass(m.stages[1], highPass(m.stages[0], x));
  const double clipped = std::clamp(y, -32767.0, 32767.0);
  return static_cast<std::int16_t>(clipped < 0 ? clipped - 0.5 : clipped + 0.5);  // to nearest
}

void renderSpan(SoundMixer& m, std::int16_t* out, int count) {
  std::int16_t fm[256];
  for (int from = 0; from < count; from += static_cast<int>(std::size(fm))) {
    const int n = std::min(count - from, static_cast<int>(std::size(fm)));
    m.chip.render(fm, n);
    for (int i = 0; i < n; ++i) out[from + i] = mixSample(m, fm[i] + speakerSample(m));
  }
  m.renderedSamples += count;
}

}  // namespace

std::int64_t mixerSampleAt(const SoundMixer& mixer, std::int64_t atNs) {
  const std::int64_t dt = atNs - mixer.originNs;
  if (dt <= 0) return 0;
  return (dt * MixerRateHz + NsPerSecond - 1) / NsPerSecond;
}

std::int64_t mixerTimeNs(const SoundMixer& mixer) {
  return mixer.originNs + mixer.renderedSamples * NsPerSecond / MixerRateHz;
}

void mixerStartAt(SoundMixer& mixer, std::int64_t originNs) {
  mixer.originNs = originNs;
  mixer.renderedSamples = 0;
  mixer.primed = false;
}

void mixerQueue(SoundMixer& mixer, const SoundEvent& event) { mixer.pending.push_back(event); }

void mixerApply(SoundMixer& mixer, const SoundEvent& event) {
  switch (event.kind) {
    case SoundEvent::Kind::SpeakerOn:
      if (mixer.speakerHz <= 0) mixer.speakerPhase = 0;
      mixer.speakerHz = event.value;
      break;
    case SoundEvent::Kind::SpeakerOff:
      mixer.speakerHz = 0;
      break;
    case SoundEvent::Kind::PortWrite:
      mixer.chip.writePort(event.value, event.data);
      break;
  }
}

void mixerFlush(SoundMixer& mixer) {
  for (const SoundEvent& e : mixer.pending) mixerApply(mixer, e);
  mixer.pending.clear();
}

void mixerRender(SoundMixer& mixer, std::span<std::int16_t> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    while (!mixer.pending.empty() &&
           mixerSampleAt(mixer, mixer.pending.front().atNs) <= mixer.renderedSamples) {
      mixerApply(mixer, mixer.pending.front());
      mixer.pending.pop_front();
    }
    std::size_t count = out.size() - done;
    if (!mixer.pending.empty()) {
      const std::int64_t until = mixerSampleAt(mixer, mixer.pending.front().atNs);
      count = std::min(count, static_cast<std::size_t>(until - mixer.renderedSamples));
    }
    renderSpan(mixer, out.data() + done, static_cast<int>(count));
    done += count;
  }
}

}  // namespace kavo
