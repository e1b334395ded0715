// The daily report: the screen in two halves around the agenda alert (the bars with date,
// version and clock; then the body with week, day of the year, rise and set times and saint),
// the report file of eleven CP437 lines, and the warning about an unreadable coordinate.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "calendar/calendar.h"
#include "daily/daily_state.h"
#include "files/folder.h"
#include "text/version.h"

namespace kavo {

class Console;

// The weekday's name (1 = Sunday .. 7), CP437; empty outside 1..7.
std::string dayName(int weekday);
// The month's name (1..12), CP437; empty outside 1..12.
std::string monthName(int month);
// " Vendredi 05 Janvier 1996 ": weekday, the day of todayDate, month name, four-digit year.
std::string dateHeaderText(const CalendarFacts& facts, std::string_view todayDate);
// " ier jour de l'année" for day 1, " ème jour de l'année" otherwise (CP437, 20 characters).
std::string ordinalText(int dayOfYear);
// The bar line: 79 "─" followed by "-" on the screen, 79 "─" alone in the file.
std::string barLine(bool forScreen);

// The first half: screen cleared, both bars with the date header, the clock (timeText) and the
// version. From here an end from outside keeps the report, rows 1 to 12.
void showDailyReportBars(Console& con, const DailyState& state, const CalendarFacts& facts,
                         std::string_view timeText);
// The second half: the hint without KAVO.DAT, headings, week, day of the year, the rise and set
// times and the saint of the day, as the state holds them.
void showDailyReportBody(Console& con, const DailyState& state, const CalendarFacts& facts);
// The eleven lines of the report file.
std::vector<std::string> reportFileLines(const DailyState& state, const CalendarFacts& facts);
// Writes the report file in folder, unless Settings.reportFile is empty; failures throw RuntimeError, and
// so does a name that would be KAVO.DAT or KAVO.BAK (code 5), before anything is written.
void writeReportFile(const Folder& folder, const DailyState& state, const CalendarFacts& facts);
// True when the longitude or the latitude in use came from a value that was not read whole.
bool coordinateWarningNeeded(const Settings& settings);
// The warning about that value, on row 13, which the report then keeps too.
void showCoordinateWarning(Console& con, const DailyState& state);

}  // namespace kavo
