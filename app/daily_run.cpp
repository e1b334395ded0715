#include "app/daily_run.h"

#include "app/entry.h"
#include "devices/devices.h"

namespace kavo {

void runDailyComputation(Devices& dev, DailyState& state) {
  applyDefaults(state, dev.clock);
  clearScreen(dev.console);
  endWithoutPause(dev, state);
}

}  // namespace kavo
