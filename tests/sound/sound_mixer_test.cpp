#include "sound/sound_mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "sound/internal.h"
#include "support/sound_analysis.h"

namespace kavo {
namespace {

using test::window;

using SoundMixerTest = test::OplTest;

TEST_F(SoundMixerTest, anEventTakesEffectAtTheSampleOfItsTime) {
  // The same as rendering up to that sample and applying the event there.
  struct Case {
    const char* name;
    std::int64_t originNs;
    std::int64_t toneOnNs;
    std::size_t effectSample;
  };
  const Case cases[] = {
      {"on a sample", 0, 10'000'000, 480},
      {"just after a sample", 0, 10'000'001, 481},
      {"before the origin", 50'000'000, 10'000'000, 0},
      {"at the origin", 50'000'000, 50'000'000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SoundEvent toneOn{c.toneOnNs, SoundEvent::Kind::SpeakerOn, 1000};
    SoundMixer queued(*opl_);
    mixerStartAt(queued, c.originNs);
    mixerQueue(queued, toneOn);
    std::vector<std::int16_t> samples(960);
    mixerRender(queued, samples);

    SoundMixer stepwise(*opl_);
    mixerStartAt(stepwise, c.originNs);
    std::vector<std::int16_t> expected(960);
    const std::span<std::int16_t> all(expected);
    mixerRender(stepwise, all.first(c.effectSample));
    mixerApply(stepwise, toneOn);
    mixerRender(stepwise, all.subspan(c.effectSample));

    EXPECT_EQ(samples, expected);
    EXPECT_GT(test::toneAmplitude(samples, 1000), 1000);
    EXPECT_EQ(detail::mixerTimeNs(queued), c.originNs + 20'000'000);
  }
}

TEST_F(SoundMixerTest, anEventAppliedOutsideRenderingHoldsForTheNextStream) {
  SoundMixer mixer(*opl_);
  mixerApply(mixer, {0, SoundEvent::Kind::SpeakerOn, 800});
  mixerStartAt(mixer, 1'000'000'000);
  std::vector<std::int16_t> samples(4800);
  mixerRender(mixer, samples);
  EXPECT_GT(test::toneAmplitude(samples, 800), 2000);
  mixerApply(mixer, {0, SoundEvent::Kind::SpeakerOff});
  mixerStartAt(mixer, 2'000'000'000);
  mixerRender(mixer, samples);
  EXPECT_LT(test::rms(samples), 1);
}

// The square wave at the phases next to its edges (0 or 1, and 0.5), where a rounding of the
// distance to an edge would count that edge twice (the falling edge's distance taken as
// phase + 0.5 rounds to 1.0 at 0.49999999999999994, wrapping to 0).
// Port writes at a time in milliseconds: register, then value.
void queueFmWrites(SoundMixer& mixer, double atMs,
                   std::initializer_list<std::pair<std::uint8_t, std::uint8_t>> writes) {
  const auto ns = static_cast<std::int64_t>(atMs * 1'000'000);
  for (const auto& [reg, value] : writes) {
    mixerQueue(mixer, {ns, SoundEvent::Kind::PortWrite, FmAddressPort, reg});
    mixerQueue(mixer, {ns, SoundEvent::Kind::PortWrite, FmDataPort, value});
  }
}

// A sine on the modulator of a channel (0 or 1), as the alarm sets one up: loudest, attack 15,
// release 0, the two operators added; the frequency word keyed on.
void queueFmTone(SoundMixer& mixer, double atMs, std::uint8_t channel, std::uint16_t word) {
  const auto modulator = static_cast<std::uint8_t>(channel),
             carrier = static_cast<std::uint8_t>(channel + 3);
  queueFmWrites(mixer, atMs,
                {{0x20 + modulator, 0x01},
                 {0x40 + modulator, 0x00},
                 {0x60 + modulator, 0xF0},
                 {0x80 + modulator, 0xF0},
                 {0xE0 + modulator, 0x00},
                 {0x20 + carrier, 0x01},
                 {0x40 + carrier, 0x00},
                 {0x60 + carrier, 0x00},
                 {0x80 + carrier, 0x00},
                 {0xE0 + carrier, 0x00},
                 {0xA0 + channel, static_cast<std::uint8_t>(word & 0xFF)},
                 {0xB0 + channel, static_cast<std::uint8_t>((word >> 8) | 0x20)},
                 {0xC0 + channel, 0x01}});
}

// Each FM channel's key-off fades that channel alone, and a key-on that comes during its fade
// sounds from the fade's end; rendering in blocks changes nothing.
TEST_F(SoundMixerTest, aKeyOffFadesItsOwnChannelAndALaterKeyOnSoundsAfterTheFade) {
  const auto render = [&](std::size_t blockFrames) {
    SoundMixer mixer(*opl_);
    mixerStartAt(mixer, 0);
    queueFmWrites(mixer, 0, {{0x01, 0x20}});
    queueFmTone(mixer, 0, 0, 0x1396);           // 697 Hz
    queueFmTone(mixer, 0, 1, 0x17CD);           // 1477 Hz
    queueFmWrites(mixer, 100, {{0xB0, 0x00}});  // channel 1 off, channel 2 sounds on
    queueFmWrites(mixer, 200, {{0xB1, 0x00}});
    queueFmWrites(mixer, 202, {{0xB1, 0x37}});  // channel 2 on again, within its fade
    std::vector<std::int16_t> samples(static_cast<std::size_t>(test::samplesOfMs(300)));
    for (std::size_t at = 0; at < samples.size(); at += blockFrames)
      mixerRender(mixer,
                  std::span(samples).subspan(at, std::min(blockFrames, samples.size() - at)));
    return samples;
  };
  const auto samples = render(240);
  EXPECT_EQ(render(37), samples);
  const double low = test::toneAmplitude(window(samples, 50, 100), 697);
  const double high = test::toneAmplitude(window(samples, 50, 100), 1477);
  ASSERT_GT(low, 2000);
  ASSERT_GT(high, 2000);
  EXPECT_LT(test::toneAmplitude(window(samples, 110, 200), 697), low / 100) << "channel 1 is off";
  EXPECT_GT(test::toneAmplitude(window(samples, 110, 200), 1477), high * 0.9) << "channel 2 is not";
  test::expectWholeFade(window(samples, 200, 200 + MixerFadeMs),
                        test::peak(window(samples, 190, 200)));
  EXPECT_GT(test::toneAmplitude(window(samples, 210, 300), 1477), high * 0.9)
      << "keyed on again after its fade";
}

TEST(SpeakerWave, isExactAtThePhasesNextToItsEdges) {
  const double step = 1000.0 / MixerRateHz;
  const double half = step / 2;
  struct Case {
    const char* name;
    double phase;
    double expected;
  };
  const Case cases[] = {
      {"on the rising edge", 0, 0},
      {"just after the rising edge", std::nextafter(0.0, 1.0), 0},
      {"half a step after the rising edge", half, 0.75},
      {"the high plateau", 0.25, 1},
      {"half a step before the falling edge", 0.5 - half, 0.75},
      {"just before the falling edge", std::nextafter(0.5, 0.0), 0},
      {"on the falling edge", 0.5, 0},
      {"just after the falling edge", std::nextafter(0.5, 1.0), 0},
      {"half a step after the falling edge", 0.5 + half, -0.75},
      {"the low plateau", 0.75, -1},
      {"half a step before the rising edge", 1 - half, -0.75},
      {"just before the rising edge", std::nextafter(1.0, 0.0), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(detail::speakerWave(c.phase, step), c.expected, 1e-9);
  }
}

TEST(SpeakerWave, neverLeavesItsRangeNearAnEdge) {
  // Every phase within 64 representable steps of each edge, for the tune's tones and the
  // highest ones, where the smoothed edges meet.
  for (const double hz : {700.0, 800.0, 1000.0, 12000.0, 24000.0}) {
    SCOPED_TRACE(std::to_string(hz) + " Hz");
    const double step = hz / MixerRateHz;
    for (const double edge : {0.0, 0.5, 1.0}) {
      double below = edge, above = edge;
      for (int i = 0; i < 64; ++i) {
        below = std::nextafter(below, 0.0);
        above = std::nextafter(above, 1.0);
        for (const double phase : {below, edge, above}) {
          if (phase < 0 || phase >= 1) continue;
          const double v = detail::speakerWave(phase, step);
          ASSERT_LE(std::abs(v), 1 + 1e-12) << "phase " << phase;
          ASSERT_LT(std::abs(v), 1e-9) << "phase " << phase << " is on an edge";
        }
      }
    }
  }
}

TEST_F(SoundMixerTest, aSpeakerPhaseNextToAnEdgeMakesNoSpike) {
  for (const double phase : {std::nextafter(0.5, 0.0), std::nextafter(1.0, 0.0),
                             std::nextafter(0.0, 1.0), std::nextafter(0.5, 1.0)}) {
    SCOPED_TRACE("phase " + std::to_string(phase));
    SoundMixer mixer;
    mixerStartAt(mixer, 0);
    mixerApply(mixer, {0, SoundEvent::Kind::SpeakerOn, 1000});
    std::vector<std::int16_t> settled(4800);
    mixerRender(mixer, settled);
    const double plateau = test::peak(window(settled, 50, 100));
    mixer.speakerPhase = phase;
    std::vector<std::int16_t> samples(96);
    mixerRender(mixer, samples);
    EXPECT_LE(test::peak(samples), 1.3 * plateau);
  }
}

TEST_F(SoundMixerTest, skippingAheadAppliesTheEventsOfTheGapWithoutRenderingIt) {
  SoundMixer mixer;
  mixerStartAt(mixer, 0);
  mixerQueue(mixer, {0, SoundEvent::Kind::SpeakerOn, 700});
  mixerQueue(mixer, {1'000'000'000, SoundEvent::Kind::SpeakerOn, 1000});
  mixerQueue(mixer, {3'000'000'000, SoundEvent::Kind::SpeakerOn, 800});
  std::vector<std::int16_t> samples(4800);
  mixerRender(mixer, samples);
  EXPECT_GT(test::toneAmplitude(samples, 700), 2000);

  mixerSkipTo(mixer, 2'000'000'000);  // stopped from 0.1 s to 2 s
  EXPECT_EQ(detail::mixerTimeNs(mixer), 2'000'000'000);
  EXPECT_EQ(mixer.pending.size(), 1u) << "the 800 Hz tone is still to come";
  mixerRender(mixer, samples);
  EXPECT_GT(test::toneAmplitude(samples, 1000), 2000);
  EXPECT_LT(test::toneAmplitude(samples, 700), 20);

  mixerSkipTo(mixer, 1'000'000'000);  // a time already rendered
  EXPECT_EQ(detail::mixerTimeNs(mixer), 2'100'000'000);
}

// The largest step between two neighbouring samples.
double largestStep(std::span<const std::int16_t> samples) {
  double step = 0;
  for (std::size_t i = 1; i < samples.size(); ++i)
    step = std::max(step, std::abs(static_cast<double>(samples[i]) - samples[i - 1]));
  return step;
}

// A skip ahead, after a fade-out or not, starts from silence and rises to the tone over
// MixerFadeMs; a fade-out leaves the mixer silent until the skip; a fade-out that comes during a
// fade-in starts from the level the fade-in had reached.
TEST_F(SoundMixerTest, aSkipFadesInWhatItJoinsAndAFadeOutStaysSilentUntilIt) {
  struct Case {
    const char* name;
    bool fadedOutFirst;     // a suspend faded the stream out before the skip
    std::int64_t skipToNs;  // 100 ms are rendered before it
  };
  const Case cases[] = {
      {"a stall, skipping 2 s", false, 2'000'000'000},
      {"a suspend, then 2 s on", true, 2'000'000'000},
      {"a suspend, resumed before its fade was over", true, 50'000'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoundMixer mixer;
    mixerStartAt(mixer, 0);
    mixerApply(mixer, {0, SoundEvent::Kind::SpeakerOn, 1000});
    std::vector<std::int16_t> before(4800);
    mixerRender(mixer, before);
    const double plateau = test::peak(window(before, 50, 100));
    const double ownStep = largestStep(window(before, 50, 100));
    if (c.fadedOutFirst) {
      std::vector<std::int16_t> fade(MixerFadeFrames), after(480);
      mixerFadeOut(mixer, fade);
      mixerRender(mixer, after);
      EXPECT_EQ(test::peak(after), 0) << "silent after the fade-out";
    }
    mixerSkipTo(mixer, c.skipToNs);
    std::vector<std::int16_t> joined(960);
    mixerRender(mixer, joined);
    EXPECT_LT(test::peak(window(joined, 0, 1)), plateau / 10) << "the first millisecond is low";
    EXPECT_LT(largestStep(window(joined, 0, 1)), ownStep / 10);
    EXPECT_GT(test::peak(window(joined, MixerFadeMs, 20)), 0.9 * plateau) << "the tone is back";

    mixerSkipTo(mixer, 0);  // a time already rendered: no second fade-in
    std::vector<std::int16_t> on(96);
    mixerRender(mixer, on);
    EXPECT_GT(test::peak(on), 0.9 * plateau);
  }

  // A fade-out 1 ms into a fade-in starts at the fade-in's level, not at the tone's.
  SoundMixer mixer;
  mixerStartAt(mixer, 0);
  mixerApply(mixer, {0, SoundEvent::Kind::SpeakerOn, 1000});
  std::vector<std::int16_t> warm(4800), early(48), fade(MixerFadeFrames);
  mixerRender(mixer, warm);
  const double plateau = test::peak(window(warm, 50, 100));
  mixerSkipTo(mixer, 1'000'000'000);
  mixerRender(mixer, early);
  mixerFadeOut(mixer, fade);
  EXPECT_LT(test::peak(fade), plateau / 4);
  EXPECT_EQ(fade.back(), 0);
}

}  // namespace
}  // namespace kavo
