// The nine help pages of the configuration mode: fixed French text, one key per page, no way
// back and no way out before the last page.
#pragma once

#include <span>
#include <string_view>

namespace kavo {

struct Devices;
struct ConfigState;

// Runs the screen on a cleared screen; returns on a cleared screen, foreground yellow.
void showHelpPages(Devices& dev, ConfigState& config);

}  // namespace kavo
