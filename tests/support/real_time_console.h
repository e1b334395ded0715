// A console for the tests of the real sound backend, whose delays pass in real time.
#pragma once

#include <time.h>

#include <atomic>

#include "files/program_end.h"
#include "terminal/console.h"

namespace kavo::test {

// A console whose delays pass in real time, each up to an absolute deadline so that thousands
// of 1 ms waits do not add up their oversleeps. It has no keys; it keeps the suspend socket.
class RealTimeConsole final : public Console {
 public:
  std::atomic<int> bellCount = 0;  // the sound may ring from its own threads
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

}  // namespace kavo::test
