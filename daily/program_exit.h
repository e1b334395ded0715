// The two orderly ends of the program, in the exit colours of the report. Both unwind as
// ProgramEnd (exit code 0) to the entry, which gives the terminal back.
#pragma once

#include "settings/settings.h"

namespace kavo {

class Console;

// Cursor shown, screen cleared in the exit colours, exit code 0.
[[noreturn]] void leaveProgram(Console& con, const ScreenColours& colours);
// The end of a daily run without pause: colours set, the report of reportRows rows left on the
// screen, the cursor on the row below it (row 13, one lower for the coordinate warning and for
// the notice of an option value).
[[noreturn]] void endWithoutPause(Console& con, const ScreenColours& colours, int reportRows);

}  // namespace kavo
