// The agenda alert: every line of KAVO.DAT dated today is shown on row 10 and sounds the chosen
// alarm, in file order, each text replacing the one before it whole; the text of the last one
// becomes todaysAgendaText for the report file.
#pragma once

#include <cstddef>

#include "daily/daily_state.h"
#include "files/folder.h"

namespace kavo {

struct Devices;

// The first column of an agenda text of that length on row 10: centred, or 1 when it is too
// long to centre (79 characters or more).
int agendaTextColumn(std::size_t length);
// Shows and sounds today's agenda lines of folder's KAVO.DAT; sets state.todaysAgendaText.
void raiseAgendaAlert(Devices& dev, const Folder& folder, DailyState& state);

}  // namespace kavo
