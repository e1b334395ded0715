/*
 * Hides and then shows the cursor of an in-memory console, checking visibility after each call and
 * the exact scan lines at the end.
 */
#include "terminal/cursor.h"

#include <gtest/gtest.h>

#include "devices/memory_devices.h"

namespace kavo {
namespace {

TEST(Cursor, hideThenShowGivesScanLinesFiveToSix) {
  TestDevices t;
  hideCursor(t.console);
  EXPECT_FALSE(t.console.screen.cursorShape.visible());
  showCursor(t.console);
  EXPECT_EQ(t.console.screen.cursorShape, (CursorShape{5, 6}));
  EXPECT_TRUE(t.console.screen.cursorShape.visible());
}

}  // namespace
}  // namespace kavo
