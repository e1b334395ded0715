// The clock face: the system's local date and time, which is what the DOS clock held.
#pragma once

#include <cstdint>

namespace kavo {

struct ClockReading {
  int year = 1980;  // four digits
  int month = 1;    // 1..12
  int day = 1;      // 1..31
  int hour = 0;     // 0..23
  int minute = 0;
  int second = 0;
  int msToNextSecond = 1000;  // how long this reading stays true
};

class Clock {
 public:
  virtual ~Clock() = default;
  // The date and time now.
  virtual ClockReading now() = 0;
};

// Nanoseconds of the monotonic clock (CLOCK_MONOTONIC, which steady_clock is too): for waits
// and deadlines, never for the date.
std::int64_t monotonicNs();

// The system's local time (localtime_r).
class SystemClock final : public Clock {
 public:
  ClockReading now() override;
};

// Another day at this moment: the time of day of the clock it reads, on a fixed date.
class FixedDateClock final : public Clock {
 public:
  FixedDateClock(Clock& time, int year, int month, int day);
  ClockReading now() override;

 private:
  Clock& time_;
  int year_, month_, day_;
};

}  // namespace kavo
