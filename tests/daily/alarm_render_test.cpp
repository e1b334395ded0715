#include "devices/sound_mixer.h"

#include <gtest/gtest.h>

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
  EXPECT_LT(test::toneAmplitude(window(samples, 3598, 3697), 800), level / 100)
      << "silenced at the end";
  EXPECT_LT(test::rms(window(samples, 3620, 3697)), level / 300) << "the edge's tail is short";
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

}  // namespace
}  // namespace kavo
