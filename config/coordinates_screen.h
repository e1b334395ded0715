// The coordinates screen: the place as signed degrees and minutes or a locator, stored in KAVO.DAT.
#pragma once

namespace kavo {

struct Devices;
struct ConfigState;

// Runs the screen on a cleared screen; returns on a cleared screen, foreground yellow.
void runCoordinatesScreen(Devices& dev, ConfigState& config);

}  // namespace kavo
