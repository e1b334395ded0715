// The daily run: settings, report on screen and in the report file, agenda alert, waiting.
#pragma once

#include "daily/daily_state.h"
#include "files/folder.h"

namespace kavo {

struct Devices;

// The pass in folder, from applyDefaults to the end of the program: returns after the end without pause (exit code
// 0); a key or a click ends the program from the waiting screen, and a new day starts the pass
// again.
void runDailyComputation(Devices& dev, const Folder& folder, DailyState& state);

}  // namespace kavo
