// The configuration mode: the main menu and its loop over the screens.
#pragma once

#include "files/folder.h"

namespace kavo {

struct Devices;

// The whole configuration mode on folder's KAVO.DAT; returns when QUITTER is chosen.
void runConfiguration(Devices& dev, const Folder& folder);

}  // namespace kavo
