// Whole configuration sessions on the memory backends: key scripts as codes, and a session in a
// fresh directory on 14 July 1996 that runs the configuration mode on a script.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "devices/memory_devices.h"
#include "support/golden.h"
#include "support/run_end.h"
#include "support/temp_dir.h"
#include "terminal/key_codes.h"

namespace kavo::test {

using Keys = std::vector<int>;
inline const Keys Right{KeyCode::ExtendedPrefix, ScanCode::Right};
inline const Keys End{KeyCode::ExtendedPrefix, ScanCode::End};
inline const Keys Enter{KeyCode::Enter};

inline Keys typed(const std::string& text) { return Keys(text.begin(), text.end()); }

inline Keys keys(std::initializer_list<Keys> parts) {
  Keys all;
  for (const Keys& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

inline const std::vector<std::string> DefaultLines{"PAUSE=OUI",        "COULEUR=OUI", "SON=1",
                                                   "FICHIER=KAVO.TXT", "LONG=",       "LAT="};

// Title screen passed with a key, CONFIG chosen with Enter.
inline const Keys ToBaseSettings = keys({typed(" "), Enter});
// From the menu: End, Enter chooses QUITTER.
inline const Keys Quit = keys({End, Enter});

// A whole configuration session in a fresh directory on 14 July 1996; mode runs the
// configuration on the devices and gives the exit code of its orderly end.
struct Session {
  using Mode = std::function<int(Devices&)>;
  TempDir dir;
  TestDevices t;
  Mode mode;
  int exitCode = -1;

  explicit Session(Mode runMode, const std::vector<std::string>& settingsLines = {})
      : mode(std::move(runMode)) {
    t.clock.set(1996, 7, 14);
    if (!settingsLines.empty()) writeBytes("KAVO.DAT", dosLines(settingsLines));
  }
  // Runs the mode on the script: Finished when it ended in order, KeysRanOut when the keys ran
  // out inside it (the program then ends as at the end of its input).
  RunEnd run(const Keys& script) {
    t.console.typeCodes(script);
    return runOnKeys(t.console, [&] { exitCode = mode(t.devices); });
  }
  std::string glyphs(int column, int row, int count) const {
    return glyphsAt(t.console.screen, column, row, count);
  }
};

}  // namespace kavo::test
