// A stand-in for the audio device of a sound server, for the system sound's tests: it plays at
// the real rate on the monotonic clock, may take its first samples late or never, and keeps
// every sample it plays with the time it played it. Like a server's stream it keeps running once
// started: when it has nothing to play it plays silence, and what is written for a moment it
// has passed is skipped, until a restart drops what it holds and starts it afresh. It plays
// lazily, at each call on it, so that it plays on while the process is stopped.
#pragma once

#include <time.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "sound/pcm_device.h"
#include "sound/sound_mixer.h"

namespace kavo::test {

inline std::int64_t standInNowNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1'000'000'000LL + t.tv_nsec;
}

// What the stand-in devices of one opener share with the test: its script and what they played.
struct StandInLog {
  std::int64_t firstStartNs = 0;  // from its opening to its first samples taken; -1: never
  std::mutex mutex;               // guards what follows
  std::vector<std::int16_t> played;
  std::vector<std::int64_t> playedAtNs;  // the monotonic time of each sample played
  int opened = 0;
  std::int64_t skipped = 0;  // samples written for a moment already passed

  // The samples played from fromNs on, with the time of the first.
  std::vector<std::int16_t> playedFrom(std::int64_t fromNs, std::int64_t* firstNs = nullptr) {
    std::lock_guard lock(mutex);
    const auto at = std::lower_bound(playedAtNs.begin(), playedAtNs.end(), fromNs);
    if (firstNs) *firstNs = at == playedAtNs.end() ? -1 : *at;
    return {played.begin() + (at - playedAtNs.begin()), played.end()};
  }
};

class StandInDevice final : public PcmDevice {
 public:
  StandInDevice(std::shared_ptr<StandInLog> log, int bufferMs, int startFrames)
      : log_(std::move(log)),
        bufferFrames_(MixerRateHz / 1000 * bufferMs),
        startFrames_(startFrames),
        openedNs_(standInNowNs()) {
    std::lock_guard lock(log_->mutex);
    firstStart_ = log_->opened++ == 0;
  }

  bool write(std::span<const std::int16_t> samples) override {
    std::unique_lock lock(log_->mutex);
    for (std::size_t i = 0; i < samples.size();) {
      playUntil(standInNowNs());
      if (static_cast<std::int64_t>(held_.size()) >= bufferFrames_) {
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        lock.lock();
        continue;
      }
      if (running_ && writtenPos_ < playPos_) {
        ++log_->skipped;  // its moment has passed
      } else {
        held_.push_back(samples[i]);
      }
      ++writtenPos_;
      ++i;
      if (!running_ && readyNs_ < 0 && static_cast<int>(held_.size()) >= startFrames_)
        readyNs_ = standInNowNs();
    }
    return true;
  }
  std::int64_t framesHeld() override {
    std::lock_guard lock(log_->mutex);
    playUntil(standInNowNs());
    return static_cast<std::int64_t>(held_.size());
  }
  void restart() override {
    std::lock_guard lock(log_->mutex);
    playUntil(standInNowNs());
    held_.clear();
    running_ = false;
    readyNs_ = -1;
    writtenPos_ = playPos_ = 0;
  }
  void drain() override {
    for (;;) {
      {
        std::lock_guard lock(log_->mutex);
        playUntil(standInNowNs());
        if (held_.empty()) return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  ~StandInDevice() override {
    std::lock_guard lock(log_->mutex);
    playUntil(standInNowNs());
  }

 private:
  // Plays what is due up to nowNs.
  void playUntil(std::int64_t nowNs) {
    if (!running_) {
      if (readyNs_ < 0) return;
      std::int64_t startNs = readyNs_;
      if (firstStart_) {
        if (log_->firstStartNs < 0) return;
        startNs = std::max(startNs, openedNs_ + log_->firstStartNs);
      }
      if (startNs > nowNs) return;
      running_ = true;
      firstStart_ = false;
      runStartNs_ = startNs;
    }
    const std::int64_t due = (nowNs - runStartNs_) * MixerRateHz / 1'000'000'000;
    for (; playPos_ < due; ++playPos_) {
      if (held_.empty() || writtenPos_ - static_cast<std::int64_t>(held_.size()) > playPos_)
        continue;  // silence: nothing was written for this moment
      log_->played.push_back(held_.front());
      log_->playedAtNs.push_back(runStartNs_ + playPos_ * 1'000'000'000 / MixerRateHz);
      held_.pop_front();
    }
  }

  const std::shared_ptr<StandInLog> log_;
  const std::int64_t bufferFrames_;
  const int startFrames_;
  const std::int64_t openedNs_;
  bool firstStart_ = false;  // the log's first device: its first start may come late
  std::deque<std::int16_t> held_;
  std::int64_t writtenPos_ = 0;  // the stream position of the next sample written
  std::int64_t playPos_ = 0;     // ... and of the next one played, once running
  bool running_ = false;
  std::int64_t readyNs_ = -1;  // when it came to hold its start frames
  std::int64_t runStartNs_ = 0;
};

// The opener of stand-in devices that share the log.
inline PcmOpener standInOpener(std::shared_ptr<StandInLog> log) {
  return [log](int bufferMs, int startFrames) -> std::unique_ptr<PcmDevice> {
    return std::make_unique<StandInDevice>(log, bufferMs, startFrames);
  };
}

}  // namespace kavo::test
