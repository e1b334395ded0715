// The base settings screen: pause, colour, alarm sound and report file, asked one after the
// other and stored in KAVO.DAT. Every question must be answered; nothing is kept after a visit.
#pragma once

#include "files/folder.h"

namespace kavo {

struct Devices;
struct ConfigState;

// Runs the screen on a cleared screen, on folder's KAVO.DAT; returns on a cleared screen,
// foreground yellow.
void runBaseSettingsScreen(Devices& dev, const Folder& folder, ConfigState& config);

}  // namespace kavo
