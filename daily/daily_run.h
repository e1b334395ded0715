// The daily run: settings, report on screen and in the report file, agenda alert, waiting.
#pragma once

#include "daily/daily_state.h"

namespace kavo {

struct Devices;

// From applyDefaults to the end of the program; the waiting screen starts it again at midnight.
[[noreturn]] void runDailyComputation(Devices& dev, DailyState& state);

}  // namespace kavo
