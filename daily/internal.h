// The steps of the daily report, apart from the interfaces so that tests can reach them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "daily/day_report.h"

namespace kavo::detail {

struct EventTimeTexts {
  std::string screenField;  // 9 characters: hour in 5 columns, ":", minutes, blank
  std::string reportText;   // 5 characters: hour in 2 columns, ":", minutes
};

// The two texts of an event time in hours, rounded to the minute, no wrap at 24 h.
EventTimeTexts formatEventTime(double hours);
// The bar line: 79 "─" followed by "-" on the screen, 79 "─" alone in the file.
std::string barLine(bool forScreen);
// The eleven lines of the report file.
std::vector<std::string> reportFileLines(const DayReport& report);
// The last row the agenda takes: row 25 stays free for the shell's prompt after the report.
inline constexpr int LastAgendaRow = 24;
// The row of today's agenda text number index (0-based, file order): 10, 11, then the rows under
// the lower bar (from 13, or 14 under the coordinate warning); past LastAgendaRow it is not shown.
int agendaTextRow(const DayReport& report, std::size_t index);
// The first column of an agenda text of that length on row 10: centred, or 1 when it is too
// long to centre (79 characters or more).
int agendaTextColumn(std::size_t length);

}  // namespace kavo::detail
