// The agenda alert: every agenda event of today, as the day's report holds them, is shown and
// sounds the chosen alarm, in file order, each on a row of its own: row 10, row 11, then under
// the lower bar.
#pragma once

#include "daily/day_report.h"
#include "settings/settings.h"

namespace kavo {

struct Devices;

// Shows and sounds the report's agenda texts of today in the report's colours. An end from
// outside in an alarm (ProgramEnd) silences it; the later texts are still shown, without their
// alarms, and the end is then thrown on.
void raiseAgendaAlert(Devices& dev, const DayReport& report, const ScreenColours& colours,
                      SoundMode sound);

}  // namespace kavo
