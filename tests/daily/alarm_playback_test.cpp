#include "devices/system_sound.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <thread>
#include <utility>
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

// A default device that writes raw samples into the standard input of a shell command.
std::string sinkConfiguration(const std::string& command) {
  return "pcm.!default {\n"
         "  type file\n"
         "  slave.pcm \"discard\"\n"
         "  file \"|" + command + "\"\n"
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
// of 1 ms waits do not add up their oversleeps. It has no keys; it keeps the suspend socket.
class RealTimeConsole final : public Console {
 public:
  int bellCount = 0;
  int suspendFd = -1;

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
  void reportSuspendsTo(int socketFd) override { suspendFd = socketFd; }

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

double durationMs(const std::vector<std::int16_t>& samples) {
  return 1000.0 * static_cast<double>(samples.size()) / MixerRateHz;
}

// The peak of the stream's last millisecond.
double lastMillisecondPeak(const std::vector<std::int16_t>& samples) {
  return test::peak(test::window(samples, durationMs(samples) - 1, durationMs(samples)));
}

// The stretches of exact silence of at least 5 ms after the onset, as [from, to) in ms.
std::vector<std::pair<double, double>> silences(const std::vector<std::int16_t>& samples) {
  std::vector<std::pair<double, double>> found;
  const auto minimum = static_cast<std::size_t>(test::samplesOfMs(5));
  std::size_t i = static_cast<std::size_t>(test::samplesOfMs(onsetMs(samples)));
  while (i < samples.size()) {
    std::size_t j = i;
    while (j < samples.size() && samples[j] == 0) ++j;
    if (j - i >= minimum && j < samples.size())
      found.push_back({1000.0 * i / MixerRateHz, 1000.0 * j / MixerRateHz});
    i = j + 1;
  }
  return found;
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
  // The first tone comes after the device's cushion of silence, well within 30 ms.
  EXPECT_GE(speakerStartMs, SoundLeadMs - 1);
  EXPECT_LT(speakerStartMs, 30);
  test::expectSpeakerAlarm(speaker, speakerStartMs, 30);
  EXPECT_GE(1000.0 * speaker.size() / MixerRateHz, speakerStartMs + 3597 - 5)
      << "the last tone plays to its end";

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
    if (c.enclosed) sound->beginAlarm(c.mode == SoundMode::Fm ? AlarmSource::Fm : AlarmSource::Speaker);
    soundAgendaAlarm(dev, c.mode);
    if (c.enclosed) sound->endAlarm();
    EXPECT_EQ(t.console.bellCount, bellsBefore + 1);
    EXPECT_EQ(t.time.nowMs - startMs, c.durationMs);
  }
  sound.reset();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "nothing over the screen";
}

TEST(SystemSound, aToneCutShortByTheProgramsEndFadesOut) {
  test::TempDir dir;
  AlsaConfiguration config(dir, captureConfiguration(dir.path() + "/capture.raw"));
  RealTimeConsole console;
  auto sound = makeSystemSound(console);
  sound->beginAlarm(AlarmSource::Speaker);
  sound->speakerOn(1000);
  console.delayMs(300);
  sound.reset();  // the program ends with the tone sounding

  const auto samples = readSamples("capture.raw");
  const double plateau = test::peak(test::window(samples, 100, 250));
  EXPECT_GT(plateau, 5000);
  EXPECT_GT(test::toneAmplitude(test::window(samples, 100, 250), 1000), 2000);
  EXPECT_LT(lastMillisecondPeak(samples), plateau / 10);
  EXPECT_EQ(samples.back(), 0);
}

// The console's suspend, played by the test on the socket the sound gave it: the notice before
// the stop is answered once the sound has faded out; after the resume the stream goes on with a
// new cushion, at the time it then is, and the stopped time is not in it.
TEST(SystemSound, aSuspendFadesOutAndTheResumeGoesOnWhereTheTimelineStands) {
  test::TempDir dir;
  AlsaConfiguration config(dir, captureConfiguration(dir.path() + "/capture.raw"));
  RealTimeConsole console;
  auto sound = makeSystemSound(console);
  sound->beginAlarm(AlarmSource::Speaker);
  ASSERT_GE(console.suspendFd, 0) << "the sound listens for suspends";
  sound->speakerOn(700);
  console.delayMs(300);

  ASSERT_EQ(write(console.suspendFd, &SuspendNotice, 1), 1);
  pollfd answer{console.suspendFd, POLLIN, 0};
  ASSERT_EQ(poll(&answer, 1, 2000), 1) << "no answer to the suspend";
  char byte = 0;
  EXPECT_EQ(read(console.suspendFd, &byte, 1), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(400));  // stopped
  ASSERT_EQ(write(console.suspendFd, &ResumeNotice, 1), 1);

  sound->speakerOn(1000);
  console.delayMs(300);
  sound->speakerOff();
  sound->endAlarm();
  sound.reset();
  EXPECT_EQ(console.bellCount, 0);

  const auto samples = readSamples("capture.raw");
  const auto stops = silences(samples);
  ASSERT_EQ(stops.size(), 1u) << "one silence: the stop";
  const auto [stopMs, goMs] = stops.front();
  SCOPED_TRACE("stopped from " + std::to_string(stopMs) + " to " + std::to_string(goMs) + " ms");
  const double startMs = onsetMs(samples);
  const double plateau = test::peak(test::window(samples, startMs + 100, startMs + 250));
  EXPECT_LT(test::peak(test::window(samples, stopMs - 1, stopMs)), plateau / 10) << "faded out";
  EXPECT_LE(stopMs - startMs, 300 + MixerFadeMs + 30) << "the first tone lasts its own time";
  EXPECT_GE(goMs - stopMs, SoundLeadMs - 2) << "the resume begins with a cushion";
  EXPECT_GT(test::toneAmplitude(test::window(samples, startMs + 20, stopMs - 20), 700), 2000);
  EXPECT_GT(test::toneAmplitude(test::window(samples, goMs + 20, goMs + 250), 1000), 2000);
  EXPECT_LT(test::toneAmplitude(test::window(samples, goMs + 20, goMs + 250), 700), 100);
  EXPECT_LT(durationMs(samples), 700 + 2 * (SoundLeadMs + MixerFadeMs) + 50)
      << "the 400 ms of the stop are not played";
}

// A sink that closes at once: the writes into it fail (without SIGPIPE, which would end this
// test program), the alarm keeps its time and no bell rings: the device opened.
TEST(SystemSound, aSinkThatClosesAtOnceEndsNothingButItsSound) {
  test::TempDir dir;
  AlsaConfiguration config(dir, sinkConfiguration("exec true"));
  RealTimeConsole console;
  auto sound = makeSystemSound(console);
  for (int alarm = 0; alarm < 2; ++alarm) {
    sound->beginAlarm(AlarmSource::Speaker);
    sound->speakerOn(800);
    console.delayMs(400);  // the file device writes into the pipe once its buffer is full
    sound->speakerOff();
    sound->endAlarm();
  }
  sound.reset();
  EXPECT_EQ(console.bellCount, 0);
}

// A sink that never reads: the audio thread blocks in it once the pipe is full. The program is
// held no longer than the device's deadline; the device is given up on, and a later alarm rings
// the bell.
TEST(SystemSound, aHungDeviceIsGivenUpOnWithinItsDeadline) {
  test::TempDir dir;
  const std::string pidFile = dir.path() + "/sink.pid";
  AlsaConfiguration config(dir, sinkConfiguration("echo $$ >" + pidFile + "; exec sleep 600"));
  RealTimeConsole console;
  auto sound = makeSystemSound(console);
  sound->beginAlarm(AlarmSource::Speaker);
  sound->speakerOn(800);
  console.delayMs(1500);  // the pipe holds some 0.7 s of samples
  sound->speakerOff();
  sound->endAlarm();
  EXPECT_EQ(console.bellCount, 0) << "the device opened";

  const auto heldSince = std::chrono::steady_clock::now();
  sound->beginAlarm(AlarmSource::Speaker);
  const auto held = std::chrono::steady_clock::now() - heldSince;
  EXPECT_EQ(console.bellCount, 1) << "the device is given up on: the bell";
  EXPECT_LT(held, std::chrono::milliseconds(SoundDeviceWaitMs + 1000));
  sound->endAlarm();
  sound.reset();
  EXPECT_EQ(console.suspendFd, -1) << "the console no longer tells the sound of suspends";

  const std::string pid = test::readBytes("sink.pid");
  ASSERT_FALSE(pid.empty());
  kill(std::stoi(pid), SIGTERM);
}

}  // namespace
}  // namespace kavo
