// The waiting screen: after every report the mouse is prepared; with the pause option the report
// stays with a live clock on row 12 until a key (code above 12) or a left click ends the program,
// or a new day begins. Between passes it sleeps until the next second or the next input. Output
// that is no terminal does not wait; a view of text lines waits with the clock standing still.
#pragma once

#include "daily/daily_state.h"

namespace kavo {

struct Devices;

// True when the date is no longer todayDate, so that the caller draws the new day's report;
// false after the end without pause (the program then ends with exit code 0). A key or a click
// ends the program (leaveProgram).
bool waitForKeyOrClick(Devices& dev, const DailyState& state);

}  // namespace kavo
