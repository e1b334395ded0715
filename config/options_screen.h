// The options screen: local time, movable feasts, ISO weeks, the UTF-8 report, the agenda
// reminder and the almanac, each asked with the file's present value beside it and a short text
// on what it does, then stored in KAVO.DAT. Every question must be answered.
#pragma once

#include "files/folder.h"

namespace kavo {

struct Devices;
struct ConfigState;

// Runs the screen on a cleared screen, on folder's KAVO.DAT; returns on a cleared screen,
// foreground yellow.
void runOptionsScreen(Devices& dev, const Folder& folder, ConfigState& config);

}  // namespace kavo
