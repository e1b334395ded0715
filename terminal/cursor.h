// The text cursor's shape (video BIOS Set Cursor Type): hidden, or scan lines 5 to 6.
#pragma once

#include <cstdint>

namespace kavo {

class Console;

// Start and end line 20h: the cursor is invisible.
void hideCursor(Console& con);
// Start line 5, end line 6: the cursor shape of every screen that shows it.
void showCursor(Console& con);

}  // namespace kavo
