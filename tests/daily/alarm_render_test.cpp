#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "daily/alarm_sounds.h"
#include "settings/settings.h"
#include "sound/internal.h"
#include "sound/sound_mixer.h"
#include "support/sound_analysis.h"

namespace kavo {
namespace {

using test::window;

class SoundMixerTest : public test::OplTest {
 protected:
  // The samples of one agenda alarm, from its beginning to 100 ms past its end.
  std::vector<std::int16_t> renderAlarm(SoundMode mode, std::size_t blockFrames = 0) {
    TestDevices t;
    soundAgendaAlarm(t.devices, mode);
    return test::renderRecorded(t.sound, *opl_, static_cast<double>(t.time.nowMs) + 100,
                                blockFrames);
  }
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
  test::expectWholeFade(window(samples, 3597, 3597 + MixerFadeMs), plateau);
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
  EXPECT_EQ(speakerOnly.fm, nullptr);
  EXPECT_TRUE(mixerUseChip(speakerOnly, *opl_));
  EXPECT_NE(speakerOnly.fm, nullptr);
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

// Each key-on restarts a channel that the chip held at its level (release rate 0): its output
// would step there. The channel is silent until its key-on and fades in from it: after a key-on
// no sample goes over the tones' plateau by more than their ripple, and no step between two
// samples is larger than the tones' own.
TEST_F(SoundMixerTest, fmAlarmDoesNotThumpAtItsKeyOns) {
  const auto samples = renderAlarm(SoundMode::Fm);
  double plateau = 1e9, ownStep = 0;
  for (int k = 0; k < 15; ++k) {
    const double keyMs = test::FmInitMs + test::FmKeyMs * k;
    const auto both = window(samples, keyMs + 80, keyMs + 230);  // both tones, settled
    plateau = std::min(plateau, test::peak(both));
    for (std::size_t i = 1; i < both.size(); ++i)
      ownStep = std::max(ownStep, std::abs(static_cast<double>(both[i]) - both[i - 1]));
  }
  ASSERT_GT(plateau, 5000);
  for (int k = 1; k < 15; ++k) {  // the first key starts from silence
    SCOPED_TRACE("key " + std::to_string(k + 1));
    const double keyMs = test::FmInitMs + test::FmKeyMs * k;
    EXPECT_LE(test::peak(window(samples, keyMs + 10, keyMs + 80)), 1.15 * plateau) << "key-ons";
    for (const double edgeMs : {0.0, 28.0}) {  // the key-ons of channels 1 and 2
      const auto edge = window(samples, keyMs + edgeMs + 10, keyMs + edgeMs + 40);
      double step = 0;
      for (std::size_t i = 1; i < edge.size(); ++i)
        step = std::max(step, std::abs(static_cast<double>(edge[i]) - edge[i - 1]));
      EXPECT_LE(step, 1.2 * ownStep) << "at " << edgeMs << " ms into the key";
    }
  }
}

// Each key once ended on the chip's own key-off: its output jumped (a step of 2 to 2.8 times the
// tones' largest), the AC coupling overshot past the tones' peak, and the channel held its level
// at a few hertz, a DC tail until the next key. Now each channel fades out over MixerFadeMs and
// is silent until its key-on: around the key-offs no step is larger than the tones' own and no
// sample goes past their peak, and after the fades the output is silent.
TEST_F(SoundMixerTest, fmAlarmEndsEachKeyWithoutAStepAnOvershootOrATail) {
  const auto samples = renderAlarm(SoundMode::Fm);
  double peak = 0, ownStep = 0;
  for (int k = 0; k < 15; ++k) {
    const double keyMs = test::FmInitMs + test::FmKeyMs * k;
    const auto both = window(samples, keyMs + 80, keyMs + 230);  // both tones, settled
    peak = std::max(peak, test::peak(both));
    for (std::size_t i = 1; i < both.size(); ++i)
      ownStep = std::max(ownStep, std::abs(static_cast<double>(both[i]) - both[i - 1]));
  }
  ASSERT_GT(peak, 5000);
  for (int k = 0; k < 15; ++k) {
    SCOPED_TRACE("key " + std::to_string(k + 1));
    const double keyMs = test::FmInitMs + test::FmKeyMs * k;
    // The key-offs of channels 1 and 2 at 257 and 259 ms into the key, their fades to 265 ms;
    // the next key-on of channel 1 at 285 ms.
    const auto end = window(samples, keyMs + 250, keyMs + 284);
    double step = 0;
    for (std::size_t i = 1; i < end.size(); ++i)
      step = std::max(step, std::abs(static_cast<double>(end[i]) - end[i - 1]));
    EXPECT_LE(step, ownStep);
    EXPECT_LE(test::peak(end), peak) << "an overshoot";
    EXPECT_LT(test::peak(window(samples, keyMs + 266, keyMs + 284)), peak / 100) << "a tail";
  }
}

TEST_F(SoundMixerTest, renderingInBlocksGivesTheSameSamples) {
  for (SoundMode mode : {SoundMode::Speaker, SoundMode::Fm}) {
    SCOPED_TRACE(mode == SoundMode::Fm ? "fm" : "speaker");
    const auto whole = renderAlarm(mode);
    EXPECT_EQ(renderAlarm(mode, 240), whole);
    EXPECT_EQ(renderAlarm(mode, 37), whole);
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
    test::expectWholeFade(fade, plateau);
    EXPECT_EQ(fade.back(), 0);
    EXPECT_EQ(mixer.pending.size(), queued);
    EXPECT_EQ(detail::mixerTimeNs(mixer), (1200 + MixerFadeMs) * 1'000'000LL);
  }
}

}  // namespace
}  // namespace kavo
