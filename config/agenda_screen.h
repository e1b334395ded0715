// The agenda entry screen: a date and a text added to KAVO.DAT.
#pragma once

#include "files/folder.h"

namespace kavo {

struct Devices;
struct ConfigState;

// Runs the screen on a cleared screen, on folder's KAVO.DAT; returns on a cleared screen,
// foreground yellow.
void runAgendaEntryScreen(Devices& dev, const Folder& folder, ConfigState& config);

}  // namespace kavo
