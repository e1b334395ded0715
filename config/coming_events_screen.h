// The list of the coming agenda events, from which one is deleted: each agenda line of today or
// later at its next day, in date order, and the deletion of the chosen one from KAVO.DAT through
// KAVO.BAK, every other byte kept.
#pragma once

#include "files/folder.h"

namespace kavo {

struct Devices;
struct ConfigState;

// Runs the screen on a cleared screen, on folder's KAVO.DAT; returns on a cleared screen,
// foreground yellow.
void runComingEventsScreen(Devices& dev, const Folder& folder, ConfigState& config);

}  // namespace kavo
