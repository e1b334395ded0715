// Time of one rise-and-set report (the Moon's and the Sun's scans and their fields) at a few
// places and dates, on the memory console and a settable clock.
#include <benchmark/benchmark.h>

#include "app/daily_state.h"
#include "astro/rise_set.h"
#include "devices/console.h"
#include "devices/memory_devices.h"

namespace kavo {
namespace {

struct Place {
  int year, month, day;
  double longitudeWest, latitude;
};

void riseSetReport(benchmark::State& state, Place place) {
  TestDevices dev;
  dev.clock.set(place.year, place.month, place.day);
  RiseSetTexts texts;
  for (auto _ : state) {
    gotoXY(dev.console, 44, 8);
    computeRiseSetReport(dev.console, dev.clock, place.longitudeWest, place.latitude, texts);
    benchmark::DoNotOptimize(texts);
  }
}

// Both bodies rise and set (the scan may stop early); one event only; neither at 70 N.
BENCHMARK_CAPTURE(riseSetReport, paris_2000_01_01, Place{2000, 1, 1, -2.35, 48.85});
BENCHMARK_CAPTURE(riseSetReport, paris_2024_01_04, Place{2024, 1, 4, -2.35, 48.85});
BENCHMARK_CAPTURE(riseSetReport, north70_2024_06_21, Place{2024, 6, 21, -25, 70});

}  // namespace
}  // namespace kavo

BENCHMARK_MAIN();
