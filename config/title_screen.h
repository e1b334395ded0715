// The animated title screen of the configuration mode: a falling dot, a growing diamond, the
// name in block letters and a notched double frame with the program's name and version.
#pragma once

#include <cstdint>

namespace kavo {

struct Devices;

// The whole title screen, in the colours in force; ends after one key, screen cleared.
void showTitleScreen(Devices& dev);
// The diamond of size n (0 draws nothing) centred on (40, 8), every cell written with ch.
void drawDiamond(Devices& dev, int n, std::uint8_t ch);
// A double frame whose corners are notched inwards, from (x1, y1) to (x2, y2).
void drawNotchedFrame(Devices& dev, int x1, int y1, int x2, int y2);

}  // namespace kavo
