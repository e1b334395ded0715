// The configuration mode: the main menu and its loop over the screens.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/screen_kit.h"
#include "files/folder.h"

namespace kavo {

struct Devices;
class Console;

// The whole configuration mode on folder's KAVO.DAT; returns when QUITTER is chosen.
void runConfiguration(Devices& dev, const Folder& folder);
}  // namespace kavo
