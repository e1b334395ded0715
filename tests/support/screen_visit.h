// One visit of a configuration screen on the memory backends, in a fresh directory holding a
// KAVO.DAT, on a cleared screen in yellow on black as the menu leaves it.
#pragma once

#include <string>
#include <vector>

#include "config/config_menu.h"
#include "config/screen_kit.h"
#include "devices/memory_devices.h"
#include "support/run_end.h"
#include "support/temp_dir.h"

namespace kavo::test {

using ScreenFunction = void (*)(Devices&, const Folder&, ConfigState&);

struct ScreenVisit {
  TempDir dir;
  TestDevices t;
  ConfigState config;
  ScreenFunction screen;

  ScreenVisit(ScreenFunction visited, int year, int month, int day,
              const std::vector<std::string>& settingsLines)
      : screen(visited) {
    t.clock.set(year, month, day);
    clearScreen(t.console);
    writeBytes("KAVO.DAT", dosLines(settingsLines));
  }
  // Runs the screen on CP437 keys: Finished when it returned, KeysRanOut when it was still
  // asking (without a key for the closing prompt the run stops there).
  RunEnd run(const std::string& keys) {
    t.console.type(keys);
    return runOnKeys(t.console, [&] { screen(t.devices, dir.folder(), config); });
  }
  // Characters column .. column + length - 1 of a row.
  std::string row(int r, int column, std::size_t length) const {
    return rowText(t.console.screen, r).substr(column - 1, length);
  }
};

}  // namespace kavo::test
