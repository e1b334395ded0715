#include "sound/system_sound.h"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "files/ending_signals.h"
#include "machine/clock.h"
#include "machine/suspend_notice.h"
#include "sound/alsa_output.h"
#include "sound/opl_library.h"
#include "sound/sound_mixer.h"

namespace kavo {
namespace {

constexpr std::int64_t NsPerSecond = 1'000'000'000;
constexpr std::int64_t NsPerMs = 1'000'000;
constexpr int BlockFrames = MixerRateHz / 200;                // 5 ms
constexpr int LeadFrames = MixerRateHz / 1000 * SoundLeadMs;  // the device's cushion
constexpr int DeviceBufferMs = 80;                            // room for late blocks
static_assert(LeadFrames > BlockFrames, "a block must be written before its time comes");
static_assert(LeadFrames + MixerFadeFrames < MixerRateHz / 1000 * DeviceBufferMs,
              "a fade is written at once, after what the device holds");
// The program's two waits on the device in an alarm: for its opening, and from the alarm's end
// until it is closed.
constexpr std::int64_t OpenDeadlineNs = SoundDeviceWaitMs / 2 * NsPerMs;
constexpr std::int64_t CloseDeadlineNs = SoundDeviceWaitMs / 2 * NsPerMs;
// A device that took its samples up to the alarm's end may hold them that much longer before it
// has played them and closes (sound servers, Bluetooth and network outputs, a pipe of 64 KiB to
// a command: about 0.7 s at the most): its close gets that long on top of the deadline.
constexpr std::int64_t OutputLatencyAllowanceNs = 1000 * NsPerMs;
// A write that has not come back for this long: the device stopped taking samples. It is counted
// in steps, so that a time the process was stopped does not count.
constexpr std::int64_t StalledNs = SoundDeviceWaitMs * NsPerMs;
constexpr std::int64_t WatchStepNs = 50 * NsPerMs;
// A stream this far behind its timeline has lost its place (the process was stopped without a
// word): it goes on from the present rather than play the time it missed, late.
constexpr std::int64_t LostPlaceNs = 100 * NsPerMs;
// After a stop the program catches up with its timeline (the waits whose time went by end at
// once): the stream goes on this long after it, where the timeline then stands, so that what the
// program did in the time it missed (a tone change, the alarm's end) is not heard.
constexpr std::int64_t CatchUpNs = 40 * NsPerMs;
// A device that has taken none of its samples yet is not failed: a sound server may take a new
// stream's first samples a second late. Only one that takes none for this long is. Meanwhile it
// gets no more than half of its buffer (a write never waits on it), and is looked at each block.
constexpr std::int64_t DeviceStartLimitNs = 1500 * NsPerMs;
constexpr std::int64_t PreStartFrames = MixerRateHz / 1000 * DeviceBufferMs / 2;
constexpr std::int64_t StartPollNs = 5 * NsPerMs;
static_assert(LeadFrames + BlockFrames <= PreStartFrames, "the first block is written at once");
// The longest a device that was taking its samples may take after the alarm's end to close:
// the report then comes at most two seconds after the alarm's own time.
constexpr std::int64_t LongestCloseNs = 1900 * NsPerMs;

timespec relativeTime(std::int64_t ns) {
  return {static_cast<time_t>(ns / NsPerSecond), static_cast<long>(ns % NsPerSecond)};
}

// What one thread waits for, with a timeout, from another: an eventfd under ppoll. The timeout
// is relative, so that a clock that is set or faked cannot stretch it, as it does the absolute
// deadline of a condition variable (libfaketime moves the monotonic clock that the deadline is
// computed on, not the one the kernel waits on). Without its eventfd it polls.
class Wakeup {
 public:
  Wakeup() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
  Wakeup(const Wakeup&) = delete;
  Wakeup& operator=(const Wakeup&) = delete;
  ~Wakeup() {
    if (fd_ >= 0) close(fd_);
  }
  void notify() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(fd_, &one, sizeof one);
  }
  // Waits, the lock released, for a notify or until timeoutNs have passed (-1: without limit).
  void wait(std::unique_lock<std::mutex>& lock, std::int64_t timeoutNs) {
    if (fd_ < 0 && (timeoutNs < 0 || timeoutNs > WatchStepNs)) timeoutNs = WatchStepNs;
    lock.unlock();
    pollfd fd{fd_, POLLIN, 0};
    const timespec timeout = relativeTime(std::max<std::int64_t>(timeoutNs, 0));
    if (ppoll(&fd, 1, timeoutNs < 0 ? nullptr : &timeout, nullptr) > 0) {
      std::uint64_t count;
      [[maybe_unused]] const ssize_t n = read(fd_, &count, sizeof count);
    }
    lock.lock();
  }

 private:
  const int fd_;
};

enum class Phase {
  Idle,     // no stream; events change the mixer at once
  Opening,  // the program waits for the device to open
  Opened,   // the device is open: the program starts the alarm's timeline
  Playing,  // the alarm sounds; events are queued with their times
  Ending,   // the alarm is over: the stream plays to its end, fades out, drains and closes
};

// What the program thread and the audio thread share. The audio thread holds it as long as it
// runs, so that a thread given up on in a hung device never touches freed memory.
struct AudioLink {
  AudioLink(PcmOpener opener, int wake, int notices, const sigset_t& normal,
            std::function<void()> bell)
      : openDevice(std::move(opener)),
        wakeFd(wake),
        noticeFd(notices),
        normalSignals(normal),
        ringBell(std::move(bell)) {}
  AudioLink(const AudioLink&) = delete;
  AudioLink& operator=(const AudioLink&) = delete;
  ~AudioLink() {
    close(wakeFd);
    close(noticeFd);
  }

  const PcmOpener openDevice;
  const int wakeFd;              // an eventfd: the program thread wakes the audio thread
  const int noticeFd;            // the audio thread's end of the console's suspend socket
  const sigset_t normalSignals;  // the program's signal mask, which the commands of a device get
  const std::function<void()> ringBell;  // the host's; rung under the lock, never once forsaken
  bool noticesOpen = true;  // the console's end is still there (the audio thread's own)

  std::mutex mutex;                 // guards everything below
  Wakeup answered;                  // the audio thread left Opening or Ending
  std::unique_ptr<OplLibrary> opl;  // before the mixer, whose chip uses it
  SoundMixer mixer;
  Phase phase = Phase::Idle;
  std::int64_t endNs = 0;        // when the alarm ended
  std::int64_t lateStartNs = 0;  // how much later than its cushion the device began to play
  bool quit = false;
  bool forsaken = false;         // the program gave up on the device: the thread only ends
  Wakeup writesChanged;          // a write began or ended, or the link ends
  bool writing = false;          // a write into the device is under way
  std::uint64_t writeCount = 0;  // the writes begun
  bool writeStalled = false;     // the write under way, or the last one, stalled
  bool alarmFailed = false;      // the device failed in this alarm: the bell has rung for it
};

// The device failed before the tune's end (an error, or it stopped taking samples): the bell
// rings, once for the alarm, so that a user who hears nothing hears at least that. Lock held.
void failAlarm(AudioLink& link) {
  if (link.alarmFailed || link.forsaken || link.phase != Phase::Playing) return;
  link.alarmFailed = true;
  link.ringBell();
}

// Marks a write that has not come back for StalledNs as stalled, and rings the bell then if the
// alarm still sounds: the audio thread is stuck in the device and cannot tell.
void watchWrites(std::shared_ptr<AudioLink> shared) {
  AudioLink& link = *shared;
  std::unique_lock lock(link.mutex);
  while (!link.forsaken && !link.quit) {
    if (!link.writing || link.writeStalled) {
      link.writesChanged.wait(lock, -1);
      continue;
    }
    const std::uint64_t watched = link.writeCount;
    std::int64_t stalledNs = 0;
    std::int64_t lastNs = monotonicNs();
    while (link.writing && link.writeCount == watched && !link.forsaken && !link.quit) {
      if (stalledNs >= StalledNs) {
        link.writeStalled = true;
        failAlarm(link);
        break;
      }
      link.writesChanged.wait(lock, WatchStepNs);
      const std::int64_t nowNs = monotonicNs();
      stalledNs += std::min(nowNs - lastNs, 2 * WatchStepNs);  // a stop of the process is no stall
      lastNs = nowNs;
    }
  }
}

// The signals the audio thread holds back. The ones that end the program are the main thread's:
// it holds them back while it writes a file, and this thread must not take them then. A write
// into a sink that has gone fails instead of raising SIGPIPE; suspend, resume and resize are the
// program thread's, which tells this one of them and may wait for its answer.
sigset_t audioThreadSignals() {
  sigset_t held;
  sigemptyset(&held);
  addEndingSignals(held);
  for (const int signal : {SIGPIPE, SIGTSTP, SIGCONT, SIGWINCH}) sigaddset(&held, signal);
  return held;
}

enum class Notice { None, Suspend, Resume };

// Waits until timeoutNs have passed (-1: without limit), a wake-up or a notice of the console;
// returns the last notice that came.
Notice waitForWake(AudioLink& link, std::int64_t timeoutNs) {
  pollfd fds[2] = {{link.wakeFd, POLLIN, 0}, {link.noticesOpen ? link.noticeFd : -1, POLLIN, 0}};
  const timespec timeout = relativeTime(std::max<std::int64_t>(timeoutNs, 0));
  if (ppoll(fds, 2, timeoutNs < 0 ? nullptr : &timeout, nullptr) <= 0) return Notice::None;
  if (fds[0].revents) {
    std::uint64_t count;
    [[maybe_unused]] const ssize_t n = read(link.wakeFd, &count, sizeof count);
  }
  Notice notice = Notice::None;
  if (fds[1].revents) {
    char bytes[16];
    ssize_t n;
    while ((n = read(link.noticeFd, bytes, sizeof bytes)) > 0) {
      for (ssize_t i = 0; i < n; ++i) {
        if (bytes[i] == SuspendNotice) notice = Notice::Suspend;
        if (bytes[i] == ResumeNotice) notice = Notice::Resume;
      }
    }
    if (n == 0 || (n < 0 && errno != EAGAIN))
      link.noticesOpen = false;  // the console's end is gone
  }
  return notice;
}

// Lets a suspend that waits for this thread go on.
void answerSuspend(AudioLink& link) {
  [[maybe_unused]] const ssize_t n = write(link.noticeFd, &SuspendNotice, 1);
}

// One alarm's samples on their way into the device, in the audio thread, from the cushion of
// silence to the drain. Each round of run() takes one step of the state the stream is in.
// Called, and returning, with the lock held; the device's calls are made without it.
class AlarmStream {
 public:
  AlarmStream(AudioLink& link, std::unique_lock<std::mutex>& lock, PcmDevice& device)
      : link_(link), lock_(lock), device_(device), mixer_(link.mixer) {}
  void run();

 private:
  enum class State {
    Starting,    // the cushion is written: the device has taken none of it yet
    Sounding,    // each block is written once the moment of its last sample has passed
    Suspended,   // faded out for a suspend: waits for the resume
    CatchingUp,  // dropped after a stop: waits for the program to catch up with its timeline
    Silent,      // the device failed or never started: nothing more is written
  };
  // The next block of the timeline: its frames, when they are due, and whether it is the last.
  struct Block {
    std::int64_t frames;
    std::int64_t dueNs;
    bool last;
  };

  bool stepStarting();  // each step is true when the stream is over
  bool stepSounding();
  void stepSuspended();
  void stepCatchingUp();
  bool stepSilent();
  void finish();

  Block nextBlock() const;
  void writeCushion();
  void writeBlock(std::int64_t frames);
  void writeFadeOut();
  void write(std::span<const std::int16_t> samples);
  bool deviceTookSamples();
  void waitFor(std::int64_t timeoutNs);
  void suspend();
  void restart();

  AudioLink& link_;
  std::unique_lock<std::mutex>& lock_;
  PcmDevice& device_;
  SoundMixer& mixer_;
  State state_ = State::Starting;
  std::int64_t cushionAtNs_ = 0;    // when the device was last given its cushion
  std::int64_t writtenFrames_ = 0;  // written since then
  std::int64_t holdUntilNs_ = 0;    // the end of a catching up
  bool tookSamples_ = false;        // the device has taken samples in this alarm
  std::array<std::int16_t, std::max(BlockFrames, MixerFadeFrames)> block_{};
};

void AlarmStream::run() {
  writeCushion();
  for (bool over = false; !over;) {
    if (link_.forsaken) return;
    switch (state_) {
      case State::Starting: over = stepStarting(); break;
      case State::Sounding: over = stepSounding(); break;
      case State::Suspended: stepSuspended(); break;
      case State::CatchingUp: stepCatchingUp(); break;
      case State::Silent: over = stepSilent(); break;
    }
  }
  finish();
}

// A device that has taken nothing yet may be a sound server that starts late: the tune's time
// starts when it first takes samples, if that comes within DeviceStartLimitNs. Meanwhile the
// blocks are written as they come due, as far as the device holds them without waiting.
bool AlarmStream::stepStarting() {
  if (deviceTookSamples()) {
    state_ = State::Sounding;
    return false;
  }
  if (link_.phase == Phase::Ending) return true;  // nothing heard: nothing to play out
  const std::int64_t nowNs = monotonicNs();
  if (nowNs - cushionAtNs_ >= DeviceStartLimitNs) {
    failAlarm(link_);
    state_ = State::Silent;
    return false;
  }
  const Block next = nextBlock();
  if (nowNs >= next.dueNs && writtenFrames_ + next.frames <= PreStartFrames) {
    writeBlock(next.frames);
  } else {
    waitFor(std::clamp<std::int64_t>(next.dueNs - nowNs, 0, StartPollNs));
  }
  return false;
}

bool AlarmStream::stepSounding() {
  const std::int64_t nowNs = monotonicNs();
  const Block next = nextBlock();
  if (nowNs - next.dueNs > LostPlaceNs) {
    restart();  // a stop that nothing told, or a device that held its samples
  } else if (nowNs < next.dueNs) {
    waitFor(next.dueNs - nowNs);
  } else {
    writeBlock(next.frames);
    return next.last && state_ == State::Sounding;
  }
  return false;
}

// The program is stopped; it runs again whatever wakes this thread but another suspend.
void AlarmStream::stepSuspended() {
  lock_.unlock();
  const Notice notice = waitForWake(link_, -1);
  lock_.lock();
  if (link_.forsaken) return;
  if (notice == Notice::Suspend) {
    answerSuspend(link_);
  } else {
    restart();
  }
}

// Once the program has caught up, the stream goes on where the timeline then stands (less the
// device's late start), after a new cushion: what it joins fades in.
void AlarmStream::stepCatchingUp() {
  const std::int64_t nowNs = monotonicNs();
  if (nowNs < holdUntilNs_) {
    waitFor(holdUntilNs_ - nowNs);
    return;
  }
  mixerSkipTo(mixer_, nowNs - link_.lateStartNs);
  writeCushion();
}

bool AlarmStream::stepSilent() {
  if (link_.phase == Phase::Ending) return true;
  waitFor(-1);
  return false;
}

// The stream ends on a fade, played out, if the device is taking its samples.
void AlarmStream::finish() {
  const bool playOut = tookSamples_ && state_ == State::Sounding;
  if (playOut) writeFadeOut();
  mixerFlush(mixer_);  // what came at the very end holds for the next alarm
  if (!playOut) return;
  lock_.unlock();
  device_.drain();
  lock_.lock();
}

AlarmStream::Block AlarmStream::nextBlock() const {
  const bool ending = link_.phase == Phase::Ending;
  std::int64_t endSample = mixer_.renderedSamples + BlockFrames;
  if (ending)
    endSample =
        std::max(mixer_.renderedSamples, std::min(endSample, mixerSampleAt(mixer_, link_.endNs)));
  const std::int64_t frames = endSample - mixer_.renderedSamples;
  const std::int64_t dueNs =
      mixer_.originNs + link_.lateStartNs + endSample * NsPerSecond / MixerRateHz;
  return {frames, dueNs, ending && frames < BlockFrames};
}

// The device (re)starts on a cushion of silence.
void AlarmStream::writeCushion() {
  static constexpr std::array<std::int16_t, LeadFrames> cushion{};
  cushionAtNs_ = monotonicNs();
  writtenFrames_ = 0;
  state_ = State::Starting;
  write(cushion);
}

void AlarmStream::writeFadeOut() {
  const std::span<std::int16_t> fade(block_.data(), MixerFadeFrames);
  mixerFadeOut(mixer_, fade);
  write(fade);
}

void AlarmStream::writeBlock(std::int64_t frames) {
  const std::span<std::int16_t> samples(block_.data(), static_cast<std::size_t>(frames));
  mixerRender(mixer_, samples);
  write(samples);
}

// A device that failed takes nothing more: the alarm goes on silent, after its bell.
void AlarmStream::write(std::span<const std::int16_t> samples) {
  link_.writing = true;
  ++link_.writeCount;
  link_.writeStalled = false;
  link_.writesChanged.notify();
  lock_.unlock();
  const bool written = device_.write(samples);
  lock_.lock();
  link_.writing = false;
  link_.writesChanged.notify();
  writtenFrames_ += static_cast<std::int64_t>(samples.size());
  if (written) return;
  failAlarm(link_);
  state_ = State::Silent;
}

// Whether the device holds less than it was given since its cushion; the alarm's timeline is
// then put back by as long as the device took to start.
bool AlarmStream::deviceTookSamples() {
  lock_.unlock();
  const std::int64_t held = device_.framesHeld();
  const std::int64_t nowNs = monotonicNs();
  lock_.lock();
  if (held >= writtenFrames_) return false;
  const std::int64_t startedNs = nowNs - (writtenFrames_ - held) * NsPerSecond / MixerRateHz;
  link_.lateStartNs += std::max<std::int64_t>(0, startedNs - cushionAtNs_);
  tookSamples_ = true;
  return true;
}

// Waits until timeoutNs have passed (-1: until woken), or a notice of the console comes.
void AlarmStream::waitFor(std::int64_t timeoutNs) {
  lock_.unlock();
  const Notice notice = waitForWake(link_, timeoutNs);
  lock_.lock();
  if (!link_.forsaken && notice == Notice::Suspend) suspend();
}

// The console tells of a suspend: the sound fades out (the device plays what it holds, then the
// fade, then nothing) before the program stops.
void AlarmStream::suspend() {
  if (state_ == State::Starting || state_ == State::Sounding) writeFadeOut();
  if (state_ != State::Silent) state_ = State::Suspended;  // a failed write leaves it silent
  answerSuspend(link_);
}

// After a stop, told or not, what the device still holds is from before it: it is dropped, and
// the stream catches up with its timeline.
void AlarmStream::restart() {
  lock_.unlock();
  device_.restart();
  lock_.lock();
  holdUntilNs_ = monotonicNs() + CatchUpNs;
  state_ = State::CatchingUp;
}

// One alarm's stream, from the opening of the device to its closing; called and returning with
// the lock held. The phase is then Idle, unless the program gave up on the thread.
void stream(AudioLink& link, std::unique_lock<std::mutex>& lock) {
  // Opening may start a process (a pipe sink, a sound server), which keeps this thread's signal
  // mask: it gets the program's normal one, so that the command starts as from a shell (a reader
  // that goes away ends a cat in it quietly). A SIGPIPE that an earlier write left pending on
  // this thread is taken first, so that it does not land now. The program thread waits
  // meanwhile, writing no file (unless it gives up on an opening that hangs: a signal that ends
  // the program may then land here).
  lock.unlock();
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  const timespec noWait{};
  while (sigtimedwait(&pipeSignal, nullptr, &noWait) == SIGPIPE) {
  }
  sigset_t held;
  pthread_sigmask(SIG_SETMASK, &link.normalSignals, &held);
  std::unique_ptr<PcmDevice> pcm = link.openDevice(DeviceBufferMs, LeadFrames);
  pthread_sigmask(SIG_SETMASK, &held, nullptr);
  lock.lock();
  if (link.forsaken) return;
  if (pcm) {
    link.phase = Phase::Opened;
    link.answered.notify();
    while (link.phase == Phase::Opened && !link.forsaken) {  // the timeline starts at once
      lock.unlock();
      if (waitForWake(link, -1) == Notice::Suspend) answerSuspend(link);
      lock.lock();
    }
    if (link.forsaken) return;
    AlarmStream(link, lock, *pcm).run();
    lock.unlock();
    pcm.reset();  // closes the device
    lock.lock();
    if (link.forsaken) return;
  }
  link.phase = Phase::Idle;
  link.answered.notify();
}

void runAudio(std::shared_ptr<AudioLink> shared) {
  AudioLink& link = *shared;
  std::unique_lock lock(link.mutex);
  for (;;) {
    if (link.forsaken || (link.quit && link.phase == Phase::Idle)) return;
    if (link.phase == Phase::Opening) {
      stream(link, lock);
      continue;
    }
    lock.unlock();
    if (waitForWake(link, -1) == Notice::Suspend) answerSuspend(link);
    lock.lock();
  }
}

class SystemSound final : public Sound {
 public:
  SystemSound(SoundHost host, PcmOpener opener)
      : host_(std::move(host)), opener_(std::move(opener)) {}
  SystemSound(const SystemSound&) = delete;
  SystemSound& operator=(const SystemSound&) = delete;
  ~SystemSound() override;

  void beginAlarm(AlarmSource source) override;
  void endAlarm() override;
  void speakerOn(int hz) override { post({0, SoundEvent::Kind::SpeakerOn, hz}); }
  void speakerOff() override { post({0, SoundEvent::Kind::SpeakerOff}); }
  void portWrite(int port, std::uint8_t value) override {
    post({0, SoundEvent::Kind::PortWrite, port, value});
  }

 private:
  bool startLink();
  bool useChip();
  bool startStream(AlarmSource source);
  bool waitForClose(std::unique_lock<std::mutex>& lock);
  void wake();
  void post(SoundEvent event);
  void forsake();

  SoundHost host_;          // rings the bell, tells of suspends
  PcmOpener opener_;        // empty: ALSA's default device, once libasound is opened
  int alarmDepth_ = 0;      // begin and end pairs nest: only the outermost pair is an alarm
  bool streaming_ = false;  // the outermost alarm plays into the device
  bool deviceTried_ = false;
  bool oplTried_ = false;
  bool deviceLost_ = false;  // a device missed its deadline: no sound for the rest of the run
  std::shared_ptr<AudioLink> link_;  // from the first alarm that finds libasound
  std::thread thread_;
  std::thread watch_;  // watchWrites
  int noticeFd_ = -1;  // the console's end of the suspend socket
};

SystemSound::~SystemSound() {
  if (alarmDepth_ > 0) {
    alarmDepth_ = 1;
    endAlarm();
  }
  if (!link_) return;
  std::unique_lock lock(link_->mutex);
  if (!waitForClose(lock)) {
    lock.unlock();
    forsake();
    return;
  }
  link_->quit = true;
  link_->writesChanged.notify();
  lock.unlock();
  wake();
  host_.reportSuspendsTo(-1);
  thread_.join();
  watch_.join();
  close(noticeFd_);
}

// The audio thread and what it shares, made at the first alarm; false without libasound.
bool SystemSound::startLink() {
  if (link_) return true;
  if (deviceTried_) return false;
  deviceTried_ = true;
  if (!opener_) opener_ = openAlsaDefaultDevice(MixerRateHz);
  if (!opener_) return false;
  const int wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  int notices[2];
  if (wakeFd < 0 ||
      socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, notices) != 0) {
    if (wakeFd >= 0) close(wakeFd);
    return false;
  }
  sigset_t former;
  pthread_sigmask(SIG_SETMASK, nullptr, &former);
  link_ = std::make_shared<AudioLink>(opener_, wakeFd, notices[1], former, host_.ringBell);
  noticeFd_ = notices[0];
  // The thread starts with its signals held, so that none reaches it even at its start.
  const sigset_t held = audioThreadSignals();
  pthread_sigmask(SIG_BLOCK, &held, nullptr);
  thread_ = std::thread(runAudio, link_);
  watch_ = std::thread(watchWrites, link_);
  pthread_sigmask(SIG_SETMASK, &former, nullptr);
  host_.reportSuspendsTo(noticeFd_);
  return true;
}

// The FM chip in the mixer, AdPlug being opened at the first FM alarm; false without it.
bool SystemSound::useChip() {
  {
    std::lock_guard lock(link_->mutex);
    if (link_->mixer.fm) return true;
  }
  if (oplTried_) return false;
  oplTried_ = true;
  std::unique_ptr<OplLibrary> opl = openOplLibrary();  // not under the lock: it takes a while
  if (!opl) return false;
  std::lock_guard lock(link_->mutex);
  link_->opl = std::move(opl);
  return mixerUseChip(link_->mixer, *link_->opl);
}

// Opens the device for an alarm on the source; false when the alarm cannot be sounded.
bool SystemSound::startStream(AlarmSource source) {
  if (deviceLost_ || !startLink()) return false;
  if (source == AlarmSource::Fm && !useChip()) return false;
  std::unique_lock lock(link_->mutex);
  bool answered = waitForClose(lock);  // the last alarm's stream may still drain
  if (answered) {
    link_->phase = Phase::Opening;
    wake();
    const std::int64_t deadlineNs = monotonicNs() + OpenDeadlineNs;
    for (std::int64_t nowNs = monotonicNs(); answered && link_->phase == Phase::Opening;
         nowNs = monotonicNs()) {
      answered = nowNs < deadlineNs;
      if (answered) link_->answered.wait(lock, deadlineNs - nowNs);
    }
  }
  if (!answered) {
    lock.unlock();
    forsake();
    return false;
  }
  if (link_->phase != Phase::Opened) return false;
  // The timeline starts here, as the alarm's first event comes; the device starts on its cushion.
  mixerStartAt(link_->mixer, monotonicNs());
  link_->phase = Phase::Playing;
  link_->alarmFailed = false;
  link_->writeStalled = false;
  link_->lateStartNs = 0;
  wake();
  return true;
}

// Waits, until the close deadline of the last alarm, for its stream to be closed; a device that
// was still taking its samples gets the time to play out what it holds.
bool SystemSound::waitForClose(std::unique_lock<std::mutex>& lock) {
  AudioLink& link = *link_;
  while (link.phase != Phase::Idle) {
    const std::int64_t nowNs = monotonicNs();
    const std::int64_t deadlineNs =
        link.endNs + (link.writeStalled
                          ? CloseDeadlineNs
                          : std::min(LongestCloseNs, CloseDeadlineNs + OutputLatencyAllowanceNs +
                                                         link.lateStartNs));
    if (nowNs >= deadlineNs) return false;
    // Looked at again when a write may have stalled meanwhile.
    link.answered.wait(lock, std::min(deadlineNs - nowNs, WatchStepNs));
  }
  return true;
}

void SystemSound::wake() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = write(link_->wakeFd, &one, sizeof one);
}

// Gives the device up for the rest of the run: its thread is left to itself (it may stay blocked
// in the device) and ends if it ever comes back.
void SystemSound::forsake() {
  host_.reportSuspendsTo(-1);
  {
    std::lock_guard lock(link_->mutex);
    link_->forsaken = true;
    link_->writesChanged.notify();
  }
  wake();
  thread_.detach();
  watch_.detach();
  link_.reset();
  close(noticeFd_);
  noticeFd_ = -1;
  deviceLost_ = true;
}

void SystemSound::beginAlarm(AlarmSource source) {
  if (alarmDepth_++ > 0) {
    if (streaming_ && source == AlarmSource::Fm) useChip();  // the FM chip joins if it can
    return;
  }
  host_.alarmUnderWay(true);
  streaming_ = startStream(source);
  if (!streaming_) host_.ringBell();
}

void SystemSound::endAlarm() {
  if (alarmDepth_ == 0 || --alarmDepth_ > 0) return;
  host_.alarmUnderWay(false);
  if (!streaming_) return;
  streaming_ = false;
  {
    std::lock_guard lock(link_->mutex);
    link_->endNs = monotonicNs();
    link_->phase = Phase::Ending;
  }
  wake();
}

void SystemSound::post(SoundEvent event) {
  if (!link_) return;
  event.atNs = monotonicNs();
  std::lock_guard lock(link_->mutex);
  if (link_->phase == Phase::Idle) {
    mixerApply(link_->mixer, event);  // nothing is rendering: the state just follows
  } else {
    mixerQueue(link_->mixer, event);
  }
}

}  // namespace

std::unique_ptr<Sound> makeSystemSound(SoundHost host) {
  return std::make_unique<SystemSound>(std::move(host), PcmOpener());
}

std::unique_ptr<Sound> makeSystemSound(SoundHost host, PcmOpener opener) {
  return std::make_unique<SystemSound>(std::move(host), std::move(opener));
}

}  // namespace kavo
