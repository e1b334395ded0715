// The daily run: one pass a day from the clock to the report file, and the wait after it.
#pragma once

#include "files/folder.h"

namespace kavo {

struct Devices;

// Pass after pass on the files of folder until the end of the program: returns after the end
// without pause (exit code 0); a key or a click ends the program from the waiting screen
// (leaveProgram), and a new day starts the pass again.
void runDailyComputation(Devices& dev, const Folder& folder);

}  // namespace kavo
