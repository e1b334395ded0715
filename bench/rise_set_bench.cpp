// Time of one rise-and-set report (the Moon's and the Sun's scans and the report's texts of
// them) at a few places and dates.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "astro/rise_set.h"
#include "astro/time_angle.h"
#include "daily/rise_set_texts.h"

namespace kavo {
namespace {

struct DayAtPlace {
  std::int16_t year, month, day;
  double longitudeWest, latitude;
};

void riseSetReport(benchmark::State& state, DayAtPlace place) {
  const double mjd0 = modifiedJulianDate(place.day, place.month, place.year, 0);
  for (auto _ : state) {
    RiseSetReport report =
        riseSetReportOf(riseAndSetOfDay(mjd0, -place.longitudeWest, place.latitude));
    benchmark::DoNotOptimize(report);
  }
}

// Both bodies rise and set (the scan may stop early); one event only; neither at 70 N.
BENCHMARK_CAPTURE(riseSetReport, paris_2000_01_01, DayAtPlace{2000, 1, 1, -2.35, 48.85});
BENCHMARK_CAPTURE(riseSetReport, paris_2024_01_04, DayAtPlace{2024, 1, 4, -2.35, 48.85});
BENCHMARK_CAPTURE(riseSetReport, north70_2024_06_21, DayAtPlace{2024, 6, 21, -25, 70});

}  // namespace
}  // namespace kavo

BENCHMARK_MAIN();
