#include "daily/program_exit.h"

#include "files/program_end.h"
#include "terminal/console.h"
#include "terminal/cursor.h"

namespace kavo {
namespace {

// Where leaveProgram puts the cursor before it clears the screen.
constexpr int ExitColumn = 1;
constexpr int ExitRow = 13;

}  // namespace

void leaveProgram(Console& con, const ScreenColours& colours) {
  showCursor(con);
  setTextColour(con, colours.exitForeground);
  gotoXY(con, ExitColumn, ExitRow);
  setTextBackground(con, colours.background);
  clearScreen(con);
  throw ProgramEnd{0};
}

void endWithoutPause(Console& con, const ScreenColours& colours, int reportRows) {
  setTextBackground(con, colours.background);
  setTextColour(con, colours.exitForeground);
  // The shell's prompt comes below the report and never over the coordinate warning.
  gotoXY(con, ExitColumn, reportRows + 1);
  showCursor(con);
  throw ProgramEnd{0};
}

}  // namespace kavo
