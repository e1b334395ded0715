// The configuration mode: the main menu and its loop over the screens.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/screen_kit.h"

namespace kavo {

struct Devices;
class Console;

// The whole configuration mode; returns when QUITTER is chosen.
void runConfiguration(Devices& dev);
}  // namespace kavo
