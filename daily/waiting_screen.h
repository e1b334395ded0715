// The waiting screen: after every report the mouse is prepared; with the pause option the report
// stays with a live clock on row 12 until a key (code above 12) or a left click, or a new day.
// Between passes it sleeps until the next second or the next input. Output that is no terminal
// does not wait; a view of text lines waits with the clock standing still.
#pragma once

#include "calendar/date.h"
#include "settings/settings.h"

namespace kavo {

struct Devices;

// What ended the wait; the caller acts on it.
enum class WaitEnd {
  NoPause,  // no pause option, or output that is no terminal: nothing was waited for
  Key,      // a key with a code above 12
  Click,    // a left click (the mouse is reset already)
  NewDay,   // the clock's date is no longer the report's
};

// Waits as above on the report of the given date, drawn in these colours.
WaitEnd waitForKeyOrClick(Devices& dev, const Date& reportDate, const ScreenColours& colours,
                          bool pauseEnabled);

}  // namespace kavo
