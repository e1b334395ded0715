#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "daily/alarm_sounds.h"
#include "settings/settings.h"
#include "sound/system_sound.h"
#include "support/alsa_device.h"
#include "support/pcm_stand_in.h"
#include "support/real_time_console.h"
#include "support/sound_analysis.h"
#include "support/temp_dir.h"

namespace kavo {
namespace {

using test::AlsaConfiguration;
using test::captureConfiguration;
using test::lastMillisecondPeak;
using test::onsetMs;
using test::readSamples;
using test::RealTimeConsole;

// A default device whose slave does not exist: it cannot be opened.
constexpr const char* BrokenConfiguration =
    "pcm.!default {\n"
    "  type file\n"
    "  slave.pcm \"nowhere\"\n"
    "  file \"/dev/null\"\n"
    "}\n";

// What the backend plays for an alarm of each kind, captured through the real ALSA library.
// This runs in real time (about 7.5 s); its windows are tolerant, it judges frequencies and
// their order, not speed.
TEST(SystemSound, playsBothAlarmsIntoTheDefaultDevice) {
  test::TempDir dir;
  AlsaConfiguration config(dir, captureConfiguration(dir.path() + "/capture.raw"));
  TestDevices t;
  RealTimeConsole console;
  auto sound = makeSystemSound(soundHostOf(console));
  Devices dev{console, t.clock, t.mouse, *sound};

  soundAgendaAlarm(dev, SoundMode::Speaker);
  ASSERT_TRUE(test::exists("capture.raw")) << "the device was not opened";
  ASSERT_EQ(std::rename("capture.raw", "speaker.raw"), 0);
  // Apart, so that the console's schedule starts afresh with the FM alarm: back to back, its
  // first waits would make up for the few milliseconds that closing the first stream and loading
  // the FM emulator took, and its key-on would come that much before its place in the stream.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  soundAgendaAlarm(dev, SoundMode::Fm);
  sound.reset();
  EXPECT_EQ(console.bellCount, 0);

  const auto speaker = readSamples("speaker.raw");
  const auto fm = readSamples("capture.raw");
  for (const auto* alarm : {&speaker, &fm}) {
    SCOPED_TRACE(alarm == &fm ? "fm" : "speaker");
    const double plateau = test::peak(test::window(*alarm, 1000, 1200));
    EXPECT_GT(plateau, 5000);
    EXPECT_LT(lastMillisecondPeak(*alarm), plateau / 10) << "the alarm ends with a fade";
    EXPECT_EQ(alarm->back(), 0);
  }

  const double speakerStartMs = onsetMs(speaker);
  SCOPED_TRACE("speaker alarm from " + std::to_string(speakerStartMs) + " ms");
  // The first tone comes after the device's cushion of silence (how soon after it is a figure
  // of bench/measure.sh, not of a test).
  EXPECT_GE(speakerStartMs, SoundLeadMs - 1);
  test::expectSpeakerAlarm(speaker, speakerStartMs, 30);
  EXPECT_GE(1000.0 * speaker.size() / MixerRateHz, speakerStartMs + 3597 - 5)
      << "the last tone plays to its end";

  // The first sound is the key-on of channel 1, 31 ms into the alarm.
  const double fmStartMs = onsetMs(fm) - (test::FmInitMs + 25);
  SCOPED_TRACE("FM alarm from " + std::to_string(fmStartMs) + " ms");
  EXPECT_GE(fmStartMs, SoundLeadMs - 2);
  test::expectFmAlarm(fm, fmStartMs, 20);
}

// A sound server that takes a new stream's first samples 0.9 s late has not failed: the whole
// tune plays from its first samples, without a jump or a bell. One that never takes any gets
// the bell, once, and the alarm keeps its time.
TEST(SystemSound, aDeviceThatStartsLatePlaysTheWholeTuneOneThatNeverStartsRingsTheBell) {
  struct Case {
    const char* name;
    SoundMode mode;
    std::int64_t startAfterMs;  // -1: never
    int bells;
  };
  const Case cases[] = {
      {"speaker, 0.9 s late", SoundMode::Speaker, 900, 0},
      {"fm, 0.9 s late", SoundMode::Fm, 900, 0},
      {"speaker, never", SoundMode::Speaker, -1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto log = std::make_shared<test::StandInLog>();
    log->firstStartNs = c.startAfterMs < 0 ? -1 : c.startAfterMs * 1'000'000;
    TestDevices t;
    RealTimeConsole console;
    auto sound = makeSystemSound(soundHostOf(console), test::standInOpener(log));
    Devices dev{console, t.clock, t.mouse, *sound};
    const std::int64_t beganNs = test::standInNowNs();
    soundAgendaAlarm(dev, c.mode);
    sound.reset();
    EXPECT_EQ(console.bellCount, c.bells);
    const std::vector<std::int16_t>& played = log->played;
    if (c.startAfterMs < 0) {
      EXPECT_TRUE(played.empty());
      continue;
    }
    ASSERT_FALSE(played.empty());
    EXPECT_GE(log->playedAtNs.front() - beganNs, c.startAfterMs * 1'000'000)
        << "the stand-in took its first samples late";
    std::int64_t longestGapNs = 0;
    for (std::size_t i = 1; i < played.size(); ++i)
      longestGapNs = std::max(longestGapNs, log->playedAtNs[i] - log->playedAtNs[i - 1]);
    // A restart of the stream would leave at least its catching up (40 ms) unplayed; a loaded
    // machine may leave the device short of a few milliseconds.
    EXPECT_LT(longestGapNs, 30'000'000) << "the stream played on without a restart";
    const double plateau = test::peak(test::window(played, 1000, 1200));
    EXPECT_LT(lastMillisecondPeak(played), plateau / 10) << "the alarm ends with a fade";
    if (c.mode == SoundMode::Speaker) {
      const double startMs = onsetMs(played);
      test::expectSpeakerAlarm(played, startMs, 30);
      EXPECT_GE(test::durationMs(played), startMs + 3597 - 5) << "the last tone plays to its end";
    } else {
      const double startMs = onsetMs(played) - (test::FmInitMs + 25);
      test::expectFmAlarm(played, startMs, 20);
      EXPECT_GE(test::durationMs(played), startMs + 3906 - 10) << "the last key plays to its end";
    }
  }
}

TEST(SystemSound, withoutDeviceAnAlarmRingsTheBellOnceAndKeepsItsDuration) {
  test::TempDir dir;
  AlsaConfiguration config(dir, BrokenConfiguration);
  TestDevices t;
  auto sound = makeSystemSound(soundHostOf(t.console));
  Devices dev{t.console, t.clock, t.mouse, *sound};
  struct Case {
    const char* name;
    SoundMode mode;
    bool enclosed;  // inside a begin and end pair of the caller's own
    std::int64_t durationMs;
  };
  const Case cases[] = {
      {"speaker", SoundMode::Speaker, false, 3597},
      {"fm", SoundMode::Fm, false, 3906},
      {"fm in the caller's pair", SoundMode::Fm, true, 3906},
      {"speaker in the caller's pair", SoundMode::Speaker, true, 3597},
  };
  ::testing::internal::CaptureStderr();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int bellsBefore = t.console.bellCount;
    const std::int64_t startMs = t.time.nowMs;
    if (c.enclosed)
      sound->beginAlarm(c.mode == SoundMode::Fm ? AlarmSource::Fm : AlarmSource::Speaker);
    soundAgendaAlarm(dev, c.mode);
    if (c.enclosed) sound->endAlarm();
    EXPECT_EQ(t.console.bellCount, bellsBefore + 1);
    EXPECT_EQ(t.time.nowMs - startMs, c.durationMs);
  }
  sound.reset();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "nothing over the screen";
}

}  // namespace
}  // namespace kavo
