// What the tests of terminal/ look at inside it, apart from the interface of its modules.
#pragma once

#include "terminal/mouse.h"

namespace kavo::detail {

// True when a mouse driver is there; calls no driver function.
bool mouseDriverPresent(Mouse& mouse);

}  // namespace kavo::detail
