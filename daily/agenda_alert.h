// The agenda alert: every line of KAVO.DAT dated today is shown on row 10 and sounds the chosen
// alarm, in file order, each text replacing the one before it whole. The file is read for it
// anew, while the alarms sound.
#pragma once

#include "calendar/date.h"
#include "files/folder.h"
#include "settings/settings.h"

namespace kavo {

struct Devices;

// Shows and sounds today's agenda lines of folder's KAVO.DAT in the report's colours. An end
// from outside in an alarm (ProgramEnd) silences it; the later lines are still shown, without
// their alarms, and the end is then thrown on.
void raiseAgendaAlert(Devices& dev, const Folder& folder, const Date& today,
                      const ScreenColours& colours, SoundMode sound);

}  // namespace kavo
