// The agenda alert: every line of KAVO.DAT dated today is shown on row 10 and sounds the chosen
// alarm, in file order; the text of the last one becomes todaysAgendaText for the report file.
#pragma once

#include <string>
#include <string_view>

#include "app/daily_state.h"

namespace kavo {

struct Devices;

// The first column of an agenda text of that length on row 10: centred, or 1 when it is too
// long to centre (79 characters or more).
int agendaTextColumn(std::size_t length);
// The text of an agenda line when it is dated today (its first 8 characters are exactly
// todayDate): the line from its tenth character on; otherwise false.
bool todaysAgendaLineText(std::string_view line, std::string_view todayDate, std::string& text);
// Shows and sounds today's agenda lines; sets state.todaysAgendaText.
void raiseAgendaAlert(Devices& dev, DailyState& state);

}  // namespace kavo
