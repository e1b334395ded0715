// The coordinates screen: the place as signed degrees and minutes or a locator, stored in KAVO.DAT.
#pragma once

#include "files/folder.h"

namespace kavo {

struct Devices;
struct ConfigState;

// Runs the screen on a cleared screen, on folder's KAVO.DAT; returns on a cleared screen,
// foreground yellow.
void runCoordinatesScreen(Devices& dev, const Folder& folder, ConfigState& config);

}  // namespace kavo
