#include "devices/sound_mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "daily/daily_state.h"
#include "daily/alarm_sounds.h"
#include "support/sound_analysis.h"

namespace kavo {
namespace {

using test::window;

class SoundMixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    opl_ = openOplLibrary();
    ASSERT_NE(opl_, nullptr) << "the FM emulator library (libadplug) must be installed";
  }

  // The samples of one agenda alarm, from its beginning to 100 ms past its end.
  std::vector<std::int16_t> renderAlarm(SoundMode mode, std::size_t blockFrames = 0) {
    TestDevices t;
    soundAgendaAlarm(t.devices, mode);
    return test::renderRecorded(t.sound, *opl_, static_cast<double>(t.time.nowMs) + 100,
                                blockFrames);
  }

  std::unique_ptr<OplLibrary> opl_;
};

TEST_F(SoundMixerTest, speakerAlarmSoundsItsThreeTonesThenSilence) {
  const auto samples = renderAlarm(SoundMode::Speaker);
  test::expectSpeakerAlarm(samples, 0, 5);
  const double level = test::toneAmplitude(window(samples, 2000, 3590), 800);
  const double fadedMs = 3597 + MixerFadeMs;
  EXPECT_LT(test::toneAmplitude(window(samples, fadedMs, fadedMs + 100), 800), level / 100)
      << "silenced at the end";
  EXPECT_LT(test::rms(window(samples, 3620, 3697)), level / 300) << "the edge's tail is short";
}

TEST_F(SoundMixerTest, silencingTheSpeakerFadesItsToneOut) {
  const auto samples = renderAlarm(SoundMode::Speaker);
  const double plateau = test::peak(window(samples, 2100, 3500));
  EXPECT_GT(plateau, 5000);
  EXPECT_LE(test::peak(samples), 1.3 * plateau) << "no spike anywhere in the tune";
  // The speaker is silenced at 3597 ms: each millisecond of the fade is quieter than the last,
  // the last one under a tenth of the plateau, and nothing but the filter's tail after it.
  double previous = plateau;
  for (int ms = 0; ms < MixerFadeMs; ++ms) {
    SCOPED_TRACE("fade millisecond " + std::to_string(ms));
    const double level = test::peak(window(samples, 3597 + ms, 3598 + ms));
    EXPECT_LT(level, previous);
    previous = level;
  }
  EXPECT_LT(previous, plateau / 10);
  EXPECT_LT(test::peak(window(samples, 3597 + MixerFadeMs, 3697)), plateau / 10);
}

TEST_F(SoundMixerTest, theSpeakerNeedsNoFmChip) {
  TestDevices t;
  soundAgendaAlarm(t.devices, SoundMode::Speaker);
  SoundMixer speakerOnly;
  mixerStartAt(speakerOnly, 0);
  for (const SoundEvent& e : test::mixerEvents(t.sound)) mixerQueue(speakerOnly, e);
  std::vector<std::int16_t> samples(
      static_cast<std::size_t>(test::samplesOfMs(static_cast<double>(t.time.nowMs) + 100)));
  mixerRender(speakerOnly, samples);
  EXPECT_EQ(samples, renderAlarm(SoundMode::Speaker)) << "the same as with a silent chip";

  mixerApply(speakerOnly, {0, SoundEvent::Kind::PortWrite, FmDataPort, 0x20});  // goes nowhere
  EXPECT_EQ(speakerOnly.chip, nullptr);
  EXPECT_TRUE(mixerUseChip(speakerOnly, *opl_));
  EXPECT_NE(speakerOnly.chip, nullptr);
}

TEST_F(SoundMixerTest, fmAlarmSoundsTheTouchTonePairsOfItsKeys) {
  const auto samples = renderAlarm(SoundMode::Fm);
  test::expectFmAlarm(samples, 0, 5);
}

TEST_F(SoundMixerTest, fmAlarmIsSilentBetweenKeys) {
  const auto samples = renderAlarm(SoundMode::Fm);
  const double keyLevel = test::toneAmplitude(window(samples, 80, 250), 697);
  // From the second key-off (259 ms into a key) to the next key-on (285 ms).
  for (int k = 0; k < 14; ++k) {
    SCOPED_TRACE("after key " + std::to_string(k + 1));
    const double keyMs = test::FmInitMs + test::FmKeyMs * k;
    const auto gap = window(samples, keyMs + 261, keyMs + 284);
    for (double hz : test::DtmfFrequenciesHz)
      EXPECT_LT(test::toneAmplitude(gap, hz), keyLevel / 20) << hz << " Hz";
  }
  EXPECT_LT(test::rms(window(samples, 3920, 4000)), keyLevel / 20) << "after the alarm";
}

TEST_F(SoundMixerTest, renderingInBlocksGivesTheSameSamples) {
  for (SoundMode mode : {SoundMode::Speaker, SoundMode::Fm}) {
    SCOPED_TRACE(mode == SoundMode::Fm ? "fm" : "speaker");
    const auto whole = renderAlarm(mode);
    EXPECT_EQ(renderAlarm(mode, 240), whole);
    EXPECT_EQ(renderAlarm(mode, 37), whole);
  }
}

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
    EXPECT_EQ(mixerTimeNs(queued), c.originNs + 20'000'000);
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
    EXPECT_NEAR(speakerWave(c.phase, step), c.expected, 1e-9);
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
          const double v = speakerWave(phase, step);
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

TEST_F(SoundMixerTest, aFadeOutEndsInSilenceAndLetsQueuedEventsWait) {
  for (SoundMode mode : {SoundMode::Speaker, SoundMode::Fm}) {
    SCOPED_TRACE(mode == SoundMode::Fm ? "fm, in a key" : "speaker, in its second tone");
    TestDevices t;
    soundAgendaAlarm(t.devices, mode);
    SoundMixer mixer(*opl_);
    mixerStartAt(mixer, 0);
    for (const SoundEvent& e : test::mixerEvents(t.sound)) mixerQueue(mixer, e);
    std::vector<std::int16_t> before(static_cast<std::size_t>(test::samplesOfMs(1200)));
    mixerRender(mixer, before);
    const double plateau = test::peak(window(before, 1100, 1200));
    const std::size_t queued = mixer.pending.size();

    std::vector<std::int16_t> fade(MixerFadeFrames);
    mixerFadeOut(mixer, fade);
    EXPECT_EQ(fade.back(), 0);
    EXPECT_GT(test::peak(window(fade, 0, 1)), plateau / 2) << "it starts at the sound's level";
    EXPECT_LT(test::peak(window(fade, MixerFadeMs - 1, MixerFadeMs)), plateau / 10);
    EXPECT_LE(test::peak(fade), 1.3 * plateau);
    EXPECT_EQ(mixer.pending.size(), queued);
    EXPECT_EQ(mixerTimeNs(mixer), (1200 + MixerFadeMs) * 1'000'000LL);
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
  EXPECT_EQ(mixerTimeNs(mixer), 2'000'000'000);
  EXPECT_EQ(mixer.pending.size(), 1u) << "the 800 Hz tone is still to come";
  mixerRender(mixer, samples);
  EXPECT_GT(test::toneAmplitude(samples, 1000), 2000);
  EXPECT_LT(test::toneAmplitude(samples, 700), 20);

  mixerSkipTo(mixer, 1'000'000'000);  // a time already rendered
  EXPECT_EQ(mixerTimeNs(mixer), 2'100'000'000);
}

}  // namespace
}  // namespace kavo
