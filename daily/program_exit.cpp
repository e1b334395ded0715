#include "daily/program_exit.h"

#include "devices/console.h"
#include "devices/cursor.h"
#include "text/program_end.h"

namespace kavo {
namespace {

// Where the cursor stands when the program ends: the shell prompt comes below the report.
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

void endWithoutPause(Console& con, const ScreenColours& colours) {
  setTextBackground(con, colours.background);
  setTextColour(con, colours.exitForeground);
  gotoXY(con, ExitColumn, ExitRow);
  showCursor(con);
  throw ProgramEnd{0};
}

}  // namespace kavo
