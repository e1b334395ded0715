// The two renderings of a day's report: the screen in two halves around the agenda alert (the
// bars with the date, the version and the clock; then the body with the week, the day of the
// year, the rise and set times and the saint), the warning about an unreadable coordinate, and
// the report file of eleven CP437 lines.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "daily/day_report.h"
#include "files/folder.h"
#include "settings/settings.h"
#include "terminal/charset.h"

namespace kavo {

class Console;
struct TextScreen;

// The first half: screen cleared, both bars with the date header, the clock and the version.
void showDailyReportBars(Console& con, const DayReport& report, const ScreenColours& colours);
// The second half: the hint without KAVO.DAT, headings, week, day of the year, the rise and set
// times and the saint of the day.
void showDailyReportBody(Console& con, const DayReport& report, const ScreenColours& colours);
// The warning about a coordinate that was not a number, on row 13, which the report then keeps.
void showCoordinateWarning(Console& con, const ScreenColours& colours);
// The notice of an option value not known, on the row below the bars and the warning.
void showOptionNotice(Console& con, const DayReport& report, const ScreenColours& colours);
// The first row under the bars, the warning, the notice and the agenda's rows: the almanac's
// first row.
int firstRowUnderReport(const DayReport& report);
// The almanac's lines as far as they fit above the prompt's row 25 (none without ALMANACH=OUI).
std::vector<std::string> almanacLinesShown(const DayReport& report);
// The lines under the lower bar that have no row above the prompt's row 25, in order (today's
// texts, the coming events, the almanac's lines), each as its row would show it (CP437, from
// column 1): for plain output, which prints them after the screen.
std::vector<std::string> linesPastScreen(const DayReport& report);
// The rows the whole report takes: 12, one more with the warning, one more with the notice, the
// agenda's rows under the bar and the almanac's lines below them.
int reportRows(const DayReport& report);
// The rows of the report on the screen as drawn so far: 12 once the bars are there, and each
// written row that follows the lower bar without a gap (the warning, the notice, the agenda's, the
// almanac), 0 for any other screen. An end from outside keeps these rows.
int reportRowsOnScreen(const TextScreen& screen);
// How the report file is written: code page 437 with CR LF, or UTF-8 with LF (CODAGE=UTF8).
enum class ReportEncoding { Cp437, Utf8 };
// Writes the report file of that name in folder, unless the name is empty; failures throw
// RuntimeError, and so does a name that would be KAVO.DAT or KAVO.BAK (code 5), before anything
// is written. beforeAWait: as writeTextFile's (a report file that is a FIFO).
void writeReportFile(const Folder& folder, const DayReport& report, std::string_view name,
                     ReportEncoding encoding = ReportEncoding::Cp437,
                     const std::function<void()>& beforeAWait = nullptr);
// The name of the report file as it is made: Settings.reportFile in the locale's character set,
// or its UTF-8 bytes as they stand when the set lacks one of its characters.
std::string reportFileSystemName(std::string_view reportFile, Charset nameCharset);

}  // namespace kavo
