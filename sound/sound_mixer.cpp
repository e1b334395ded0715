#include "sound/sound_mixer.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "sound/internal.h"
#include "sound/sound.h"

namespace kavo {
namespace {

constexpr std::int64_t NsPerSecond = 1'000'000'000;

// The speaker's square wave at about a quarter of full scale; the FM chip's two channels at
// full level reach about half of it.
constexpr double SpeakerAmplitude = 6000;

// Two stages at 50 Hz, the AC coupling of a sound card's output: they keep the tones.
constexpr double HighPassHz = 50;
constexpr std::uint8_t KeyBlockRegisters = 0xB0;  // B0h to B8h: key-on, block, F-number high bits
constexpr std::uint8_t KeyOnBit = 0x20;

// exp(-2 pi HighPassHz / MixerRateHz), written out so that nothing is computed at start-up.
constexpr double HighPassPole = 0.9934763870659812;
static_assert(HighPassHz == 50 && MixerRateHz == 48000, "recompute HighPassPole");

// The correction of a band-limited step (polynomial) at a signed distance d from the edge, in
// parts of a period, over one sample step on either side of it.
double edgeCorrection(double d, double step) {
  if (d >= 0 && d < step) {
    const double t = d / step;
    return t + t - t * t - 1;
  }
  if (d < 0 && d > -step) {
    const double t = d / step;
    return t * t + t + t + 1;
  }
  return 0;
}

// A phase in [0, 1.5) brought back into [0, 1).
double wrapPhase(double p) { return p >= 1 ? p - 1 : p; }

// The gain of sample i of a fade of n samples, from just under 1 down to 0: a cubic smooth step,
// flat at both ends (no maths library: the program links none).
double fadeGain(std::size_t i, std::size_t n) {
  const double x = static_cast<double>(i + 1) / static_cast<double>(n);
  return (1 - x) * (1 - x) * (1 + x + x);
}

double speakerSample(SoundMixer& m) {
  if (m.speakerHz <= 0) return 0;
  const double step = std::min(0.5, static_cast<double>(m.speakerHz) / MixerRateHz);
  double v = detail::speakerWave(m.speakerPhase, step) * SpeakerAmplitude;
  m.speakerPhase = wrapPhase(m.speakerPhase + step);
  if (m.speakerFadeLeft > 0) {
    v *= fadeGain(static_cast<std::size_t>(MixerFadeFrames - m.speakerFadeLeft), MixerFadeFrames);
    if (--m.speakerFadeLeft == 0) m.speakerHz = 0;
  }
  return v;
}

// The channel (0-8) whose sound a register sets, or -1 for one of the whole chip: the operator
// registers by the slot of their offset (slots 1, 2, 3 and 4, 5, 6 of each group of six are the
// modulators and carriers of three channels), the channel registers A0h-A8h, B0h-B8h, C0h-C8h.
int channelOfRegister(std::uint8_t reg) {
  const int group = reg & 0xE0, offset = reg & 0x1F;
  const bool operatorGroup =
      group == 0x20 || group == 0x40 || group == 0x60 || group == 0x80 || group == 0xE0;
  if (operatorGroup)
    return offset < 0x16 && (offset & 7) < 6 ? (offset & 7) % 3 + 3 * (offset >> 3) : -1;
  const int row = reg & 0xF0, channel = reg & 0x0F;
  if ((row == 0xA0 || row == 0xB0 || row == 0xC0) && channel < FmChannels) return channel;
  return -1;
}

void writeChip(OplChip& chip, std::uint8_t reg, std::uint8_t value) {
  chip.writePort(FmAddressPort, reg);
  chip.writePort(FmDataPort, value);
}

// The voice of a channel, its chip made with every register of the whole chip written so far.
FmVoice& voiceOf(SoundMixer& m, int channel) {
  FmVoice& v = m.voices[static_cast<std::size_t>(channel)];
  if (!v.chip) {
    v.chip = std::make_unique<OplChip>(*m.fm, MixerRateHz);
    for (int reg = 0; reg < 256; ++reg)
      if (m.written[static_cast<std::size_t>(reg)] &&
          channelOfRegister(static_cast<std::uint8_t>(reg)) < 0)
        writeChip(*v.chip, static_cast<std::uint8_t>(reg),
                  m.registers[static_cast<std::size_t>(reg)]);
  }
  return v;
}

// The end of a voice's fade: the chip takes the writes held meanwhile, the key-off first.
void endFade(FmVoice& v) {
  v.fadeLeft = 0;
  v.sounding = false;
  for (const auto& [reg, value] : v.held) {
    writeChip(*v.chip, reg, value);
    if (reg >= KeyBlockRegisters && reg < KeyBlockRegisters + FmChannels && (value & KeyOnBit)) {
      v.sounding = true;
      v.fadeInLeft = MixerFadeFrames;
    }
  }
  v.held.clear();
}

// A byte for a register: to every voice for a register of the whole chip, else to its channel's.
// While rendering, a key-off of a sounding channel fades it out first; what comes for it
// meanwhile waits for the fade's end. Outside rendering the key-off silences it at once.
void writeRegister(SoundMixer& m, std::uint8_t reg, std::uint8_t value, bool rendering) {
  m.registers[reg] = value;
  m.written[reg] = true;
  const int channel = channelOfRegister(reg);
  if (channel < 0) {
    for (FmVoice& v : m.voices)
      if (v.chip) writeChip(*v.chip, reg, value);
    return;
  }
  FmVoice& v = voiceOf(m, channel);
  const bool keyBlock = reg == KeyBlockRegisters + channel;
  if (v.fadeLeft > 0) {
    v.held.emplace_back(reg, value);
    return;
  }
  if (keyBlock && v.sounding && !(value & KeyOnBit) && rendering) {
    v.fadeLeft = MixerFadeFrames;
    v.held.emplace_back(reg, value);
    return;
  }
  writeChip(*v.chip, reg, value);
  if (!keyBlock) return;
  const bool keyedOn = (value & KeyOnBit) != 0;
  if (keyedOn && !v.sounding && rendering) v.fadeInLeft = MixerFadeFrames;
  v.sounding = keyedOn;
}

// Applies an event; while rendering, a tone that is silenced fades out.
void applyEvent(SoundMixer& m, const SoundEvent& event, bool rendering) {
  switch (event.kind) {
    case SoundEvent::Kind::SpeakerOn:
      if (m.speakerHz <= 0) m.speakerPhase = 0;
      m.speakerHz = event.value;
      m.speakerFadeLeft = 0;
      break;
    case SoundEvent::Kind::SpeakerOff:
      if (rendering && m.speakerHz > 0) {
        if (m.speakerFadeLeft == 0) m.speakerFadeLeft = MixerFadeFrames;
      } else {
        m.speakerHz = 0;
        m.speakerFadeLeft = 0;
      }
      break;
    case SoundEvent::Kind::PortWrite:
      if (!m.fm) break;
      if (event.value != FmDataPort) {
        m.chipAddress = event.data;
      } else {
        writeRegister(m, m.chipAddress, event.data, rendering);
      }
      break;
  }
}

double highPass(HighPass& s, double x) {
  const double y = x - s.lastInput + HighPassPole * s.lastOutput;
  s.lastInput = x;
  s.lastOutput = y;
  return y;
}

// Adds the next n samples of the sounding voices to sum, each fading one along its fade.
void addVoices(SoundMixer& m, double* sum, int n) {
  std::int16_t samples[256];
  for (FmVoice& v : m.voices) {
    for (int at = 0; at < n && v.chip && v.sounding;) {
      // A fade's end is rendered apart: the writes held for it change what follows.
      const bool fading = v.fadeLeft > 0;
      const int count = fading ? std::min(n - at, v.fadeLeft) : n - at;
      const auto fadeAt = static_cast<std::size_t>(MixerFadeFrames - v.fadeLeft);
      v.chip->render(samples, count);
      for (int i = 0; i < count; ++i) {
        double gain = 1;
        if (fading) {
          gain = fadeGain(fadeAt + static_cast<std::size_t>(i), MixerFadeFrames);
        } else if (v.fadeInLeft > 0) {
          gain = 1 - fadeGain(static_cast<std::size_t>(MixerFadeFrames - v.fadeInLeft--),
                              MixerFadeFrames);
        }
        sum[at + i] += samples[i] * gain;
      }
      at += count;
      if (fading && (v.fadeLeft -= count) == 0) endFade(v);
    }
  }
}

// The summed sources filtered.
double filtered(SoundMixer& m, double x) {
  if (!m.primed) {  // start the filter on the first sample rather than with a step from 0
    m.stages[0] = {x, 0};
    m.stages[1] = {0, 0};
    m.primed = true;
  }
  return highPass(m.stages[1], highPass(m.stages[0], x));
}

// A filtered value clipped to 16 bits, to the nearest.
std::int16_t toSample(double y) {
  const double clipped = std::clamp(y, -32767.0, 32767.0);
  return static_cast<std::int16_t>(clipped < 0 ? clipped - 0.5 : clipped + 0.5);
}

// The gain of the next sample: rising over a fade-in, 0 once muted.
double entryGain(const SoundMixer& m) {
  if (m.muted) return 0;
  if (m.fadeInLeft == 0) return 1;
  return 1 - fadeGain(static_cast<std::size_t>(MixerFadeFrames - m.fadeInLeft), MixerFadeFrames);
}

// Renders count samples of the sources as they stand; with fade, they fade out over the count,
// from the gain they had (a fade-in stops where it stands).
void renderSpan(SoundMixer& m, std::int16_t* out, int count, bool fade = false) {
  const double fadeFrom = entryGain(m);
  double fm[256];
  for (int from = 0; from < count; from += static_cast<int>(std::size(fm))) {
    const int n = std::min(count - from, static_cast<int>(std::size(fm)));
    std::fill(fm, fm + n, 0.0);
    addVoices(m, fm, n);
    for (int i = 0; i < n; ++i) {
      const double y = filtered(m, fm[i] + speakerSample(m));
      const auto at = static_cast<std::size_t>(from + i);
      if (fade) {
        out[at] = toSample(y * fadeFrom * fadeGain(at, static_cast<std::size_t>(count)));
      } else {
        out[at] = toSample(y * entryGain(m));
        if (m.fadeInLeft > 0) --m.fadeInLeft;
      }
    }
  }
  m.renderedSamples += count;
}

}  // namespace

double detail::speakerWave(double phase, double step) {
  // The distances to the rising edge (at 0, or 1) and to the falling one (at 0.5). Near its edge
  // each is a difference of two numbers within a factor of two of each other, which is exact:
  // a phase next to an edge is never rounded onto it (that would count the edge twice).
  const bool firstHalf = phase < 0.5;
  const double toRising = firstHalf ? phase : phase - 1;
  const double toFalling = phase - 0.5;
  return (firstHalf ? 1 : -1) + edgeCorrection(toRising, step) - edgeCorrection(toFalling, step);
}

bool mixerUseChip(SoundMixer& mixer, const OplLibrary& opl) {
  if (!mixer.fm) {
    if (!OplChip(opl, MixerRateHz).valid()) return false;
    mixer.fm = &opl;
  }
  return true;
}

std::int64_t mixerSampleAt(const SoundMixer& mixer, std::int64_t atNs) {
  const std::int64_t dt = atNs - mixer.originNs;
  if (dt <= 0) return 0;
  return (dt * MixerRateHz + NsPerSecond - 1) / NsPerSecond;
}

std::int64_t detail::mixerTimeNs(const SoundMixer& mixer) {
  return mixer.originNs + mixer.renderedSamples * NsPerSecond / MixerRateHz;
}

void mixerStartAt(SoundMixer& mixer, std::int64_t originNs) {
  mixer.originNs = originNs;
  mixer.renderedSamples = 0;
  mixer.primed = false;
  mixer.muted = false;
  mixer.fadeInLeft = 0;
}

void mixerQueue(SoundMixer& mixer, const SoundEvent& event) { mixer.pending.push_back(event); }

void mixerApply(SoundMixer& mixer, const SoundEvent& event) { applyEvent(mixer, event, false); }

void mixerFlush(SoundMixer& mixer) {
  for (FmVoice& v : mixer.voices)
    if (v.fadeLeft > 0) endFade(v);
  for (const SoundEvent& e : mixer.pending) mixerApply(mixer, e);
  mixer.pending.clear();
}

void mixerRender(SoundMixer& mixer, std::span<std::int16_t> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    while (!mixer.pending.empty() &&
           mixerSampleAt(mixer, mixer.pending.front().atNs) <= mixer.renderedSamples) {
      applyEvent(mixer, mixer.pending.front(), true);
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

void mixerFadeOut(SoundMixer& mixer, std::span<std::int16_t> out) {
  renderSpan(mixer, out.data(), static_cast<int>(out.size()), true);
  mixer.muted = true;
}

void mixerSkipTo(SoundMixer& mixer, std::int64_t atNs) {
  const std::int64_t sample = mixerSampleAt(mixer, atNs);
  while (!mixer.pending.empty() && mixerSampleAt(mixer, mixer.pending.front().atNs) <= sample) {
    mixerApply(mixer, mixer.pending.front());
    mixer.pending.pop_front();
  }
  if (mixer.muted || sample > mixer.renderedSamples) {
    mixer.muted = false;
    mixer.fadeInLeft = MixerFadeFrames;
    mixer.primed = false;  // the filter starts afresh: the sources' jump is no step through it
  }
  mixer.renderedSamples = std::max(mixer.renderedSamples, sample);
}

}  // namespace kavo
