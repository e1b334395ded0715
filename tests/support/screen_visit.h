// One visit of a configuration screen on the memory backends, in a fresh directory holding a
// KAVO.DAT, on a cleared screen in yellow on black as the menu leaves it.
#pragma once

#include <string>
#include <vector>

#include "config/config_menu.h"
#include "devices/memory_devices.h"
#include "text/program_end.h"
#include "support/temp_dir.h"

namespace kavo::test {

using ScreenFunction = void (*)(Devices&, ConfigState&);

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
  // Runs the screen on CP437 keys; without a key for the closing prompt the run stops there.
  void run(const std::string& keys) {
    t.console.type(keys);
    try {
      screen(t.devices, config);
    } catch (const ProgramEnd&) {
    }
  }
  // Characters column .. column + length - 1 of a row.
  std::string row(int r, int column, std::size_t length) const {
    return rowText(t.console.screen, r).substr(column - 1, length);
  }
};

}  // namespace kavo::test
