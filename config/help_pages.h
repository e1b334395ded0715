// The nine help pages, one key each.
#pragma once

namespace kavo {

struct Devices;
struct ConfigState;

// Runs the screen on a cleared screen; returns on a cleared screen, foreground yellow.
void showHelpPages(Devices& dev, ConfigState& config);

}  // namespace kavo
