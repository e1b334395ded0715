#include "devices/system_sound.h"

#include <signal.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "devices/alsa_output.h"
#include "devices/console.h"
#include "devices/opl_library.h"
#include "devices/sound_mixer.h"

namespace kavo {
namespace {

constexpr std::int64_t NsPerSecond = 1'000'000'000;
constexpr int BlockFrames = MixerRateHz / 200;                // 5 ms
constexpr int LeadFrames = MixerRateHz / 1000 * SoundLeadMs;  // the device's cushion
constexpr int DeviceBufferMs = 80;                            // room for late blocks
static_assert(LeadFrames > BlockFrames, "a block must be written before its time comes");

std::int64_t monotonicNs() {
  // steady_clock is CLOCK_MONOTONIC; the audio thread waits on the same clock.
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::chrono::steady_clock::time_point monotonicPoint(std::int64_t ns) {
  return std::chrono::steady_clock::time_point(
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::nanoseconds(ns)));
}

class SystemSound final : public Sound {
 public:
  explicit SystemSound(Console& bellConsole) : bell_(bellConsole) {}
  SystemSound(const SystemSound&) = delete;
  SystemSound& operator=(const SystemSound&) = delete;
  ~SystemSound() override;

  void beginAlarm() override;
  void endAlarm() override;
  void speakerOn(int hz) override { post({0, SoundEvent::Kind::SpeakerOn, hz}); }
  void speakerOff() override { post({0, SoundEvent::Kind::SpeakerOff}); }
  void portWrite(int port, std::uint8_t value) override {
    post({0, SoundEvent::Kind::PortWrite, port, value});
  }

 private:
  enum class Phase { Idle, Playing, Ending };

  bool openLibraries();
  void post(SoundEvent event);
  void run();
  void play(std::unique_lock<std::mutex>& lock, AlsaPcm& pcm);

  Console& bell_;
  int alarmDepth_ = 0;  // begin and end pairs nest: only the outermost pair is an alarm
  bool librariesTried_ = false;
  std::unique_ptr<OplLibrary> opl_;
  AlsaLibraryHandle alsa_;
  std::unique_ptr<SoundMixer> mixer_;  // null without the libraries

  std::mutex mutex_;  // guards everything below and the mixer
  std::condition_variable wake_;
  Phase phase_ = Phase::Idle;
  AlsaPcmHandle pcm_;       // open from beginAlarm to the end of the drain
  std::int64_t endNs_ = 0;  // when endAlarm was called
  bool quit_ = false;
  std::thread thread_;
};

SystemSound::~SystemSound() {
  if (alarmDepth_ > 0) {
    alarmDepth_ = 1;
    endAlarm();
  }
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

bool SystemSound::openLibraries() {
  if (!librariesTried_) {
    librariesTried_ = true;
    alsa_ = openAlsaLibrary();
    opl_ = openOplLibrary();
    if (alsa_ && opl_) {
      mixer_ = std::make_unique<SoundMixer>(*opl_);
      if (!mixer_->chip.valid()) mixer_.reset();
    }
  }
  return mixer_ != nullptr;
}

void SystemSound::beginAlarm() {
  if (alarmDepth_++ > 0) return;
  AlsaPcmHandle pcm;
  if (openLibraries()) pcm = openDefaultPcm(*alsa_, MixerRateHz, DeviceBufferMs, LeadFrames);
  if (!pcm) {
    bell_.bell();
    return;
  }
  {
    std::lock_guard lock(mutex_);
    pcm_ = std::move(pcm);
    mixerStartAt(*mixer_, monotonicNs());
    phase_ = Phase::Playing;
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
  }
  wake_.notify_all();
}

void SystemSound::endAlarm() {
  if (alarmDepth_ == 0 || --alarmDepth_ > 0) return;
  std::unique_lock lock(mutex_);
  if (phase_ != Phase::Playing) return;
  endNs_ = monotonicNs();
  phase_ = Phase::Ending;
  wake_.notify_all();
  wake_.wait(lock, [this] { return phase_ == Phase::Idle; });
}

void SystemSound::post(SoundEvent event) {
  event.atNs = monotonicNs();
  std::lock_guard lock(mutex_);
  if (!mixer_) return;
  if (phase_ == Phase::Idle) {
    mixerApply(*mixer_, event);  // nothing is rendering: the state just follows
  } else {
    mixerQueue(*mixer_, event);
  }
}

void SystemSound::run() {
  // The signals that end the program are the main thread's: it holds them back while it writes
  // a file, and this thread must not take them meanwhile.
  sigset_t ending;
  sigemptyset(&ending);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&ending, signal);
  pthread_sigmask(SIG_BLOCK, &ending, nullptr);
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return quit_ || phase_ != Phase::Idle; });
    if (phase_ == Phase::Idle) return;
    play(lock, *pcm_);
    pcm_.reset();
    phase_ = Phase::Idle;
    wake_.notify_all();
  }
}

// One stream, from the cushion of silence to the drain; called and returning with the lock held.
void SystemSound::play(std::unique_lock<std::mutex>& lock, AlsaPcm& pcm) {
  SoundMixer& mixer = *mixer_;
  lock.unlock();
  const std::vector<std::int16_t> cushion(LeadFrames, 0);
  pcmWrite(pcm, cushion);  // the device starts with it
  lock.lock();

  std::array<std::int16_t, BlockFrames> block{};
  for (;;) {
    std::int64_t endSample = mixer.renderedSamples + BlockFrames;
    const bool ending = phase_ == Phase::Ending;
    if (ending)
      endSample = std::max(mixer.renderedSamples,
                           std::min(endSample, mixerSampleAt(mixer, endNs_)));
    const std::int64_t dueNs = mixer.originNs + endSample * NsPerSecond / MixerRateHz;
    if (monotonicNs() < dueNs) {
      wake_.wait_until(lock, monotonicPoint(dueNs));
      continue;  // the end may have come meanwhile
    }
    const auto count = static_cast<std::size_t>(endSample - mixer.renderedSamples);
    mixerRender(mixer, std::span(block.data(), count));
    lock.unlock();
    pcmWrite(pcm, std::span<const std::int16_t>(block.data(), count));
    lock.lock();
    if (ending && count < BlockFrames) break;
  }
  mixerFlush(mixer);  // what came at the very end holds for the next alarm
  lock.unlock();
  pcmDrain(pcm);
  lock.lock();
}

}  // namespace

std::unique_ptr<Sound> makeSystemSound(Console& bellConsole) {
  return std::make_unique<SystemSound>(bellConsole);
}

}  // namespace kavo
