// Measuring sound in the tests: the amplitude of one frequency over a stretch of samples
// (Goertzel over a Hann window), the strongest frequency near a given one, and the rendering of
// a recorder's log through the mixer that the audio device gets; the onset, length and end of a
// captured stream; a fixture with the FM emulator.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "devices/memory_devices.h"
#include "sound/sound_mixer.h"

namespace kavo::test {

// The eight touch-tone frequencies (ITU-T Q.23), low group then high group.
inline constexpr double DtmfFrequenciesHz[] = {697, 770, 852, 941, 1209, 1336, 1477, 1633};

inline std::int64_t samplesOfMs(double ms) {
  return static_cast<std::int64_t>(std::llround(ms * MixerRateHz / 1000.0));
}

// The samples from fromMs to toMs, cut to what there is.
inline std::span<const std::int16_t> window(std::span<const std::int16_t> samples, double fromMs,
                                            double toMs) {
  const auto size = static_cast<std::int64_t>(samples.size());
  const std::int64_t from = std::clamp<std::int64_t>(samplesOfMs(fromMs), 0, size);
  const std::int64_t to = std::clamp<std::int64_t>(samplesOfMs(toMs), from, size);
  return samples.subspan(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
}

// The samples under a Hann window, and the window's sum.
struct Windowed {
  std::vector<double> values;
  double weights = 0;
};

inline Windowed hannWindowed(std::span<const std::int16_t> samples) {
  Windowed w;
  const std::size_t n = samples.size();
  for (std::size_t i = 0; i < n; ++i) {
    const double weight =
        n < 2 ? 1 : 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / (n - 1));
    w.values.push_back(weight * samples[i]);
    w.weights += weight;
  }
  return w;
}

// The amplitude of a sine of hz in windowed samples, by the Goertzel recurrence.
inline double goertzelAmplitude(const Windowed& w, double hz) {
  if (w.weights <= 0) return 0;
  const double coefficient = 2 * std::cos(2 * std::numbers::pi * hz / MixerRateHz);
  double s1 = 0, s2 = 0;
  for (double x : w.values) {
    const double s = x + coefficient * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
  return 2 * std::sqrt(std::max(power, 0.0)) / w.weights;
}

// The amplitude of a sine of hz in the samples (a full-scale sine gives about 32767).
inline double toneAmplitude(std::span<const std::int16_t> samples, double hz) {
  return goertzelAmplitude(hannWindowed(samples), hz);
}

// The frequency of the strongest sine within spanHz of hz, to 0.02 Hz (a coarse search, then
// a fine one around its best).
inline double peakFrequency(std::span<const std::int16_t> samples, double hz, double spanHz) {
  const Windowed w = hannWindowed(samples);
  const auto strongest = [&](double from, double to, double step) {
    double best = from, bestAmplitude = -1;
    for (double f = from; f <= to; f += step) {
      const double a = goertzelAmplitude(w, f);
      if (a > bestAmplitude) {
        bestAmplitude = a;
        best = f;
      }
    }
    return best;
  };
  const double coarse = strongest(hz - spanHz, hz + spanHz, 0.5);
  return strongest(coarse - 0.5, coarse + 0.5, 0.02);
}

// The root mean square of the samples.
inline double rms(std::span<const std::int16_t> samples) {
  if (samples.empty()) return 0;
  double sum = 0;
  for (std::int16_t s : samples) sum += static_cast<double>(s) * s;
  return std::sqrt(sum / static_cast<double>(samples.size()));
}

// The largest magnitude of the samples.
inline double peak(std::span<const std::int16_t> samples) {
  int most = 0;
  for (std::int16_t s : samples) most = std::max(most, std::abs(static_cast<int>(s)));
  return most;
}

// The time of the first clearly sounding sample, in milliseconds from the stream's start.
inline double onsetMs(const std::vector<std::int16_t>& samples) {
  for (std::size_t i = 0; i < samples.size(); ++i)
    if (samples[i] > 1000 || samples[i] < -1000) return 1000.0 * i / MixerRateHz;
  return -1;
}

inline double durationMs(const std::vector<std::int16_t>& samples) {
  return 1000.0 * static_cast<double>(samples.size()) / MixerRateHz;
}

// The peak of the stream's last millisecond.
inline double lastMillisecondPeak(const std::vector<std::int16_t>& samples) {
  return peak(window(samples, durationMs(samples) - 1, durationMs(samples)));
}

// A fade-out of MixerFadeMs, whole: from the level of the sound before it (its peak) down to
// silence along a smooth step (1 - x)^2 (1 + 2x) over the fade's time x from 0 to 1, so that in
// each of its milliseconds the peak lies between the step's level at the millisecond's start
// and at its end. A fade cut short, one that never falls, or none at all fails in the
// millisecond where it leaves the ramp. (A filter's tail may follow it: its last sample need not
// be 0.)
inline void expectWholeFade(std::span<const std::int16_t> fade, double level) {
  ASSERT_EQ(fade.size(), static_cast<std::size_t>(MixerFadeFrames));
  const auto step = [](double x) { return (1 - x) * (1 - x) * (1 + 2 * x); };
  for (int ms = 0; ms < MixerFadeMs; ++ms) {
    SCOPED_TRACE("fade millisecond " + std::to_string(ms));
    const double shown = peak(window(fade, ms, ms + 1));
    EXPECT_LE(shown, 1.05 * level * step(static_cast<double>(ms) / MixerFadeMs) + 0.01 * level);
    EXPECT_GE(shown, 0.7 * level * step(static_cast<double>(ms + 1) / MixerFadeMs));
  }
}

// A test that renders with the FM emulator, which must be installed.
class OplTest : public ::testing::Test {
 protected:
  void SetUp() override {
    opl_ = openOplLibrary();
    ASSERT_NE(opl_, nullptr) << "the FM emulator library (libadplug) must be installed";
  }

  std::unique_ptr<OplLibrary> opl_;
};

// The recorder's tone and port events as mixer events, virtual milliseconds as nanoseconds.
inline std::vector<SoundEvent> mixerEvents(const SoundRecorder& recorder) {
  std::vector<SoundEvent> events;
  for (const SoundRecorder::Event& e : recorder.events) {
    const std::int64_t atNs = e.atMs * 1'000'000;
    switch (e.kind) {
      case SoundRecorder::Kind::SpeakerOn:
        events.push_back({atNs, SoundEvent::Kind::SpeakerOn, e.value});
        break;
      case SoundRecorder::Kind::SpeakerOff:
        events.push_back({atNs, SoundEvent::Kind::SpeakerOff});
        break;
      case SoundRecorder::Kind::PortWrite:
        events.push_back({atNs, SoundEvent::Kind::PortWrite, e.value, e.data});
        break;
      case SoundRecorder::Kind::BeginAlarm:
      case SoundRecorder::Kind::EndAlarm: break;
    }
  }
  return events;
}

// Renders durationMs of the recorded events from virtual time 0, blockFrames at a time.
inline std::vector<std::int16_t> renderRecorded(const SoundRecorder& recorder,
                                                const OplLibrary& opl, double durationMs,
                                                std::size_t blockFrames = 0) {
  SoundMixer mixer(opl);
  mixerStartAt(mixer, 0);
  for (const SoundEvent& e : mixerEvents(recorder)) mixerQueue(mixer, e);
  std::vector<std::int16_t> samples(static_cast<std::size_t>(samplesOfMs(durationMs)));
  std::span<std::int16_t> rest(samples);
  if (blockFrames == 0) blockFrames = rest.size();
  while (!rest.empty()) {
    const std::size_t n = std::min(blockFrames, rest.size());
    mixerRender(mixer, rest.first(n));
    rest = rest.subspan(n);
  }
  return samples;
}

// The speaker alarm's tones and their windows from its start, in milliseconds.
struct ToneWindow {
  double hz;
  double fromMs;
  double toMs;
};
inline constexpr ToneWindow SpeakerAlarmWindows[] = {
    {700, 0, 999},
    {1000, 999, 1998},
    {800, 1998, 3597},
};

// Each tone of the speaker alarm that starts at startMs, within its window less marginMs at
// both ends: strong, and the other two tones at least 40 dB below it.
inline void expectSpeakerAlarm(std::span<const std::int16_t> samples, double startMs,
                               double marginMs) {
  for (const ToneWindow& w : SpeakerAlarmWindows) {
    SCOPED_TRACE(std::to_string(static_cast<int>(w.hz)) + " Hz window");
    const auto part = window(samples, startMs + w.fromMs + marginMs, startMs + w.toMs - marginMs);
    const double level = toneAmplitude(part, w.hz);
    EXPECT_GT(level, 2000);
    for (const ToneWindow& other : SpeakerAlarmWindows) {
      if (other.hz != w.hz) {
        EXPECT_LT(toneAmplitude(part, other.hz), level / 100) << other.hz;
      }
    }
  }
}

// The FM alarm's keys and the touch-tone pair of each.
// The FM alarm's keys: the touch-tone pair of each, nominal and as the chip sounds it
// (F-number × 49716 / 2^(20 − block)).
struct KeyTones {
  char key;
  double lowHz, lowSoundedHz;
  double highHz, highSoundedHz;
};
inline constexpr KeyTones Key1{'1', 697, 696.4, 1209, 1209.2};
inline constexpr KeyTones Key3{'3', 697, 696.4, 1477, 1476.2};
inline constexpr KeyTones Key4{'4', 770, 770.0, 1209, 1209.2};
inline constexpr KeyTones FmAlarmKeys[] = {Key1, Key4, Key3, Key1, Key4, Key3, Key1, Key4,
                                           Key3, Key1, Key4, Key3, Key1, Key4, Key3};
// The FM alarm's pacing: fmInit's 3 writes, then per key 2 × 14 writes, 200 ms, 2 writes, each
// write 2 ms; both channels sound from the second key-on (54 ms into the key) to the first
// key-off (256 ms).
inline constexpr double FmInitMs = 6;
inline constexpr double FmKeyMs = 260;
inline constexpr double FmBothOnFromMs = 54;
inline constexpr double FmBothOnToMs = 256;

// In each key of the FM alarm begun at startMs, while both channels sound (less marginMs at both
// ends): the key's two frequencies, each at the chip's sounded frequency to 0.1 Hz, and the
// other six of the eight at least 30 dB below them.
inline void expectFmAlarm(std::span<const std::int16_t> samples, double startMs, double marginMs) {
  for (std::size_t k = 0; k < std::size(FmAlarmKeys); ++k) {
    const KeyTones& key = FmAlarmKeys[k];
    SCOPED_TRACE("key " + std::to_string(k + 1) + " '" + key.key + "'");
    const double keyMs = startMs + FmInitMs + FmKeyMs * static_cast<double>(k);
    const auto part =
        window(samples, keyMs + FmBothOnFromMs + marginMs, keyMs + FmBothOnToMs - marginMs);
    const double low = toneAmplitude(part, key.lowHz);
    const double high = toneAmplitude(part, key.highHz);
    EXPECT_GT(low, 2000);
    EXPECT_GT(high, 2000);
    for (double hz : DtmfFrequenciesHz) {
      if (hz != key.lowHz && hz != key.highHz) {
        EXPECT_LT(toneAmplitude(part, hz), std::min(low, high) / 30) << hz << " Hz";
      }
    }
    EXPECT_NEAR(peakFrequency(part, key.lowHz, 5), key.lowSoundedHz, 0.1);
    EXPECT_NEAR(peakFrequency(part, key.highHz, 5), key.highSoundedHz, 0.1);
  }
}

}  // namespace kavo::test
