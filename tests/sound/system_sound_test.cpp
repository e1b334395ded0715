#include "sound/system_sound.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "devices/devices.h"
#include "machine/suspend_notice.h"
#include "support/alsa_device.h"
#include "support/pcm_stand_in.h"
#include "support/real_time_console.h"
#include "support/sound_analysis.h"
#include "support/temp_dir.h"

namespace kavo {
namespace {

using test::AlsaConfiguration;
using test::captureConfiguration;
using test::durationMs;
using test::lastMillisecondPeak;
using test::onsetMs;
using test::readSamples;
using test::RealTimeConsole;
using test::sinkConfiguration;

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

TEST(SystemSound, aToneCutShortByTheProgramsEndFadesOut) {
  test::TempDir dir;
  AlsaConfiguration config(dir, captureConfiguration(dir.path() + "/capture.raw"));
  RealTimeConsole console;
  auto sound = makeSystemSound(soundHostOf(console));
  sound->beginAlarm(AlarmSource::Speaker);
  sound->speakerOn(1000);
  console.delayMs(300);
  sound.reset();  // the program ends with the tone sounding

  const auto samples = readSamples("capture.raw");
  const double plateau = test::peak(test::window(samples, 100, 250));
  EXPECT_GT(plateau, 5000);
  EXPECT_GT(test::toneAmplitude(test::window(samples, 100, 250), 1000), 2000);
  // The stream ends on the fade, the whole of it.
  const double endMs = durationMs(samples);
  test::expectWholeFade(
      test::window(samples, endMs - MixerFadeMs, endMs),
      test::peak(test::window(samples, endMs - MixerFadeMs - 10, endMs - MixerFadeMs)));
  EXPECT_EQ(samples.back(), 0);
}

// The console's suspend, played by the test on the socket the sound gave it: the notice before
// the stop is answered once the sound has faded out; after the resume the stream goes on with a
// new cushion, at the time it then is, and the stopped time is not in it.
TEST(SystemSound, aSuspendFadesOutAndTheResumeGoesOnWhereTheTimelineStands) {
  test::TempDir dir;
  AlsaConfiguration config(dir, captureConfiguration(dir.path() + "/capture.raw"));
  RealTimeConsole console;
  auto sound = makeSystemSound(soundHostOf(console));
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

// The console's suspend as the test plays it on the socket the sound gave it: the notice, its
// answer once the sound has faded out, stopped for stoppedMs, the resume.
void suspendFor(const RealTimeConsole& console, int stoppedMs) {
  ASSERT_GE(console.suspendFd, 0) << "the sound listens for suspends";
  ASSERT_EQ(write(console.suspendFd, &SuspendNotice, 1), 1);
  pollfd answer{console.suspendFd, POLLIN, 0};
  ASSERT_EQ(poll(&answer, 1, 2000), 1) << "no answer to the suspend";
  char byte = 0;
  EXPECT_EQ(read(console.suspendFd, &byte, 1), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(stoppedMs));
  ASSERT_EQ(write(console.suspendFd, &ResumeNotice, 1), 1);
}

// This whole process stopped with SIGSTOP for stoppedMs, then continued, by a child process: a
// stop that nothing tells.
void stopFromOutsideFor(int stoppedMs) {
  const pid_t parent = getpid();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    kill(parent, SIGSTOP);
    const timespec stopped{stoppedMs / 1000, stoppedMs % 1000 * 1'000'000L};
    nanosleep(&stopped, nullptr);
    kill(parent, SIGCONT);
    _exit(0);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

// A stop mid-tone, told by the console (Ctrl+Z) or not (SIGSTOP), with a sound server's stream
// for the device: what the device held at the stop is not heard after it; after the stop it
// plays the resume's cushion of silence, then a whole fade-in of the tone the program went on
// with.
TEST(SystemSound, afterAStopNothingFromBeforeItIsHeardAndTheResumeFadesIn) {
  for (const bool told : {true, false}) {
    SCOPED_TRACE(told ? "Ctrl+Z" : "SIGSTOP");
    auto log = std::make_shared<test::StandInLog>();
    RealTimeConsole console;
    auto sound = makeSystemSound(soundHostOf(console), test::standInOpener(log));
    sound->beginAlarm(AlarmSource::Speaker);
    sound->speakerOn(700);
    console.delayMs(300);
    if (told) {
      suspendFor(console, 400);
    } else {
      stopFromOutsideFor(1000);
    }
    sound->speakerOn(1000);
    console.delayMs(300);
    sound->speakerOff();
    sound->endAlarm();
    sound.reset();
    EXPECT_EQ(console.bellCount, 0);

    const std::vector<std::int16_t>& played = log->played;
    std::vector<std::size_t> gaps;  // the first sample after each break of 200 ms or more
    for (std::size_t i = 1; i < played.size(); ++i)
      if (log->playedAtNs[i] - log->playedAtNs[i - 1] >= 200'000'000) gaps.push_back(i);
    ASSERT_EQ(gaps.size(), 1u) << "one break: the stop";
    const std::span<const std::int16_t> before(played.data(), gaps.front());
    const std::span<const std::int16_t> after(played.data() + gaps.front(),
                                              played.size() - gaps.front());
    EXPECT_GT(test::toneAmplitude(test::window(before, 20, 250), 700), 2000);
    if (told) {
      const double endMs = 1000.0 * static_cast<double>(before.size()) / MixerRateHz;
      EXPECT_LT(test::peak(test::window(before, endMs - 1, endMs)),
                test::peak(test::window(before, 100, 250)) / 10)
          << "faded out before the stop";
    }
    EXPECT_EQ(test::peak(test::window(after, 0, SoundLeadMs)), 0)
        << "the first samples after the stop are the resume's cushion";
    const double resumedMs = SoundLeadMs + MixerFadeMs;
    std::vector<std::int16_t> fadeIn(after.begin() + test::samplesOfMs(SoundLeadMs),
                                     after.begin() + test::samplesOfMs(resumedMs));
    std::reverse(fadeIn.begin(), fadeIn.end());
    // Its level: the tone's just after it, while the filter, begun afresh, still settles.
    test::expectWholeFade(fadeIn, test::peak(test::window(after, resumedMs, resumedMs + 10)));
    EXPECT_GT(test::toneAmplitude(test::window(after, resumedMs, resumedMs + 250), 1000), 2000);
    EXPECT_LT(test::toneAmplitude(test::window(after, resumedMs, resumedMs + 250), 700), 100);
  }
}

// A sink that closes at once: the writes into it fail (without SIGPIPE, which would end this
// test program), the alarm keeps its time, and the bell rings once for each alarm, at the
// failure: the user hears at least that.
TEST(SystemSound, aSinkThatClosesAtOnceEndsNothingButItsSound) {
  test::TempDir dir;
  AlsaConfiguration config(dir, sinkConfiguration("exec true"));
  RealTimeConsole console;
  auto sound = makeSystemSound(soundHostOf(console));
  for (int alarm = 0; alarm < 2; ++alarm) {
    sound->beginAlarm(AlarmSource::Speaker);
    sound->speakerOn(800);
    console.delayMs(400);  // the file device writes into the pipe once its buffer is full
    EXPECT_EQ(console.bellCount, alarm + 1) << "rung at the failure, before the alarm's end";
    sound->speakerOff();
    sound->endAlarm();
  }
  sound.reset();
  EXPECT_EQ(console.bellCount, 2);
}

// A sink that never reads: the audio thread blocks in it once the pipe is full, and the bell rings
// once it has not taken samples for SoundDeviceWaitMs. The device is given up on, and a later
// alarm rings the bell (how long the program is held meanwhile is a figure of bench/measure.sh).
TEST(SystemSound, aHungDeviceIsGivenUpOnWithinItsDeadline) {
  test::TempDir dir;
  const std::string pidFile = dir.path() + "/sink.pid";
  AlsaConfiguration config(dir, sinkConfiguration("echo $$ >" + pidFile + "; exec sleep 600"));
  RealTimeConsole console;
  auto sound = makeSystemSound(soundHostOf(console));
  sound->beginAlarm(AlarmSource::Speaker);
  sound->speakerOn(800);
  console.delayMs(1500);  // the pipe holds some 0.7 s of samples
  sound->speakerOff();
  sound->endAlarm();
  EXPECT_EQ(console.bellCount, 1) << "the device stopped taking samples mid-alarm";

  sound->beginAlarm(AlarmSource::Speaker);
  EXPECT_EQ(console.bellCount, 2) << "the device is given up on: the bell";
  sound->endAlarm();
  sound.reset();
  EXPECT_EQ(console.suspendFd, -1) << "the console no longer tells the sound of suspends";

  const std::string pid = test::readBytes("sink.pid");
  ASSERT_FALSE(pid.empty());
  kill(std::stoi(pid), SIGTERM);
}

}  // namespace
}  // namespace kavo
