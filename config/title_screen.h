// The animated title screen of the configuration mode: a falling dot, a growing diamond, the
// name in block letters and a notched double frame with the program's name and version.
#pragma once

namespace kavo {

struct Devices;

// The whole title screen, in the colours in force; ends after one key, screen cleared.
void showTitleScreen(Devices& dev);

}  // namespace kavo
