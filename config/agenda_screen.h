// The agenda entry screen: a date and a text added to KAVO.DAT.
#pragma once

namespace kavo {

struct Devices;
struct ConfigState;

// Runs the screen on a cleared screen; returns on a cleared screen, foreground yellow.
void runAgendaEntryScreen(Devices& dev, ConfigState& config);

}  // namespace kavo
