#include "terminal/cursor.h"

#include "terminal/console.h"

namespace kavo {
namespace {

// Sets the cursor's start and end scan lines; bit 5 of the start line hides it.
void setCursorShape(Console& con, std::uint8_t startLine, std::uint8_t endLine) {
  con.screen.cursorShape = CursorShape{startLine, endLine};
}

}  // namespace

void hideCursor(Console& con) { setCursorShape(con, 0x20, 0x20); }
void showCursor(Console& con) { setCursorShape(con, 5, 6); }

}  // namespace kavo
