/*
 * Reads the POSIX clocks as a nanosecond count or a local date and time, which a fixed-date clock
 * can wrap to replace the date alone.
 */
#include "machine/clock.h"

#include <ctime>

namespace kavo {

std::int64_t monotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return std::int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

ClockReading SystemClock::now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  localtime_r(&ts.tv_sec, &local);
  ClockReading r;
  r.year = local.tm_year + 1900;
  r.month = local.tm_mon + 1;
  r.day = local.tm_mday;
  r.hour = local.tm_hour;
  r.minute = local.tm_min;
  // tm_sec may be 60 in a leap second.
  r.second = local.tm_sec > 59 ? 59 : local.tm_sec;
  // Stays within 1..1000, rounded up: 999'999'999 ns gives 1.
  r.msToNextSecond = 1000 - static_cast<int>(ts.tv_nsec / 1'000'000);
  return r;
}

// Keeps a reference, so time must outlive this clock.
FixedDateClock::FixedDateClock(Clock& time, int year, int month, int day)
    : time_(time), year_(year), month_(month), day_(day) {}

ClockReading FixedDateClock::now() {
  ClockReading reading = time_.now();
  reading.year = year_;
  reading.month = month_;
  reading.day = day_;
  return reading;
}

}  // namespace kavo
