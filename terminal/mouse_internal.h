// What the mouse unit's tests look at inside it; the program uses mouse.h alone.
#pragma once

#include "terminal/mouse.h"

namespace kavo {

// True when a mouse driver is there; calls no driver function.
bool mouseDriverPresent(Mouse& mouse);

}  // namespace kavo
