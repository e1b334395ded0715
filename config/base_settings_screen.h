// The base settings screen: pause, colour, alarm sound and report file, asked one after the
// other and stored in KAVO.DAT. Every question must be answered; nothing is kept after a visit.
#pragma once

namespace kavo {

struct Devices;
struct ConfigState;

// Runs the screen on a cleared screen; returns on a cleared screen, foreground yellow.
void runBaseSettingsScreen(Devices& dev, ConfigState& config);

}  // namespace kavo
