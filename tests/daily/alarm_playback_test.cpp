#include "devices/system_sound.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "daily/daily_state.h"
#include "daily/alarm_sounds.h"
#include "text/program_end.h"
#include "support/sound_analysis.h"
#include "support/temp_dir.h"

namespace kavo {
namespace {

// ALSA reads this configuration, written to asound.conf in the directory, and no other, for
// the life of the object.
class AlsaConfiguration {
 public:
  AlsaConfiguration(const test::TempDir& dir, const std::string& text) {
    if (const char* old = std::getenv(Variable)) previous_ = old;
    test::writeBytes("asound.conf", text);
    setenv(Variable, (dir.path() + "/asound.conf").c_str(), 1);
  }
  ~AlsaConfiguration() {
    if (previous_) {
      setenv(Variable, previous_->c_str(), 1);
    } else {
      unsetenv(Variable);
    }
  }

 private:
  static constexpr const char* Variable = "ALSA_CONFIG_PATH";
  std::optional<std::string> previous_;
};

// A default device that writes what it is given, raw 16-bit samples, to a file, and takes the
// samples as fast as they come (its slave discards them without waiting).
std::string captureConfiguration(const std::string& file) {
  return "pcm.!default {\n"
         "  type file\n"
         "  slave.pcm \"discard\"\n"
         "  file \"" + file + "\"\n"
         "  format \"raw\"\n"
         "}\n"
         "pcm.discard {\n"
         "  type null\n"
         "}\n";
}

// A default device whose slave does not exist: it cannot be opened.
constexpr const char* BrokenConfiguration =
    "pcm.!default {\n"
    "  type file\n"
    "  slave.pcm \"nowhere\"\n"
    "  file \"/dev/null\"\n"
    "}\n";

// A console whose delays pass in real time, each up to an absolute deadline so that thousands
// of 1 ms waits do not add up their oversleeps. It has no keys.
class RealTimeConsole final : public Console {
 public:
  int bellCount = 0;

  bool keyWaiting() override { return false; }
  int nextKeyCode() override { throw ProgramEnd{0}; }
  void delayMs(int ms) override {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // A deadline long past (the caller worked in between) starts the schedule afresh.
    if (!started_ || nanoseconds(now) > nanoseconds(deadline_) + 20'000'000) deadline_ = now;
    started_ = true;
    const long long due = nanoseconds(deadline_) + ms * 1'000'000LL;
    deadline_ = {static_cast<time_t>(due / 1'000'000'000), static_cast<long>(due % 1'000'000'000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline_, nullptr) != 0) {
    }
  }
  void waitForInput(int timeoutMs) override { delayMs(timeoutMs); }
  void bell() override { ++bellCount; }
  void present() override {}

 private:
  static long long nanoseconds(const timespec& t) { return t.tv_sec * 1'000'000'000LL + t.tv_nsec; }
  timespec deadline_{};
  bool started_ = false;
};

std::vector<std::int16_t> readSamples(const std::string& name) {
  const std::string bytes = test::readBytes(name);
  std::vector<std::int16_t> samples(bytes.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                           static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
  return samples;
}

// The time of the first clearly sounding sample, in milliseconds from the stream's start.
double onsetMs(const std::vector<std::int16_t>& samples) {
  for (std::size_t i = 0; i < samples.size(); ++i)
    if (samples[i] > 1000 || samples[i] < -1000) return 1000.0 * i / MixerRateHz;
  return -1;
}

// What the backend plays for an alarm of each kind, captured through the real ALSA library.
// This runs in real time (about 7.5 s); its windows are tolerant, it judges frequencies and
// their order, not speed.
TEST(SystemSound, playsBothAlarmsIntoTheDefaultDevice) {
  test::TempDir dir;
  AlsaConfiguration config(dir, captureConfiguration(dir.path() + "/capture.raw"));
  TestDevices t;
  RealTimeConsole console;
  auto sound = makeSystemSound(console);
  Devices dev{console, t.clock, t.mouse, *sound};

  soundAgendaAlarm(dev, SoundMode::Speaker);
  ASSERT_TRUE(test::exists("capture.raw")) << "the device was not opened";
  ASSERT_EQ(std::rename("capture.raw", "speaker.raw"), 0);
  soundAgendaAlarm(dev, SoundMode::Fm);
  sound.reset();
  EXPECT_EQ(console.bellCount, 0);

  const auto speaker = readSamples("speaker.raw");
  const double speakerStartMs = onsetMs(speaker);
  SCOPED_TRACE("speaker alarm from " + std::to_string(speakerStartMs) + " ms");
  // The first tone comes after the device's cushion of silence, well within 30 ms.
  EXPECT_GE(speakerStartMs, SoundLeadMs - 1);
  EXPECT_LT(speakerStartMs, 30);
  test::expectSpeakerAlarm(speaker, speakerStartMs, 30);
  EXPECT_GE(1000.0 * speaker.size() / MixerRateHz, speakerStartMs + 3597 - 5)
      << "the last tone plays to its end";

  const auto fm = readSamples("capture.raw");
  // The first sound is the key-on of channel 1, 31 ms into the alarm.
  const double fmStartMs = onsetMs(fm) - (test::FmInitMs + 25);
  SCOPED_TRACE("FM alarm from " + std::to_string(fmStartMs) + " ms");
  EXPECT_GE(fmStartMs, SoundLeadMs - 2);
  EXPECT_LT(fmStartMs, 30);
  test::expectFmAlarm(fm, fmStartMs, 20);
}

TEST(SystemSound, withoutDeviceAnAlarmRingsTheBellOnceAndKeepsItsDuration) {
  test::TempDir dir;
  AlsaConfiguration config(dir, BrokenConfiguration);
  TestDevices t;
  auto sound = makeSystemSound(t.console);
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
    if (c.enclosed) sound->beginAlarm();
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
