/*
 * Builds a plain table with one line a day by running the daily report's computation for each date
 * in turn. The settings are read once, for the first day, and serve every line, while the local
 * days are worked out anew for each date.
 */
#include "daily/day_page.h"

#include <algorithm>

#include "calendar/calendar.h"
#include "daily/day_report.h"
#include "daily/report_texts.h"
#include "daily/rise_set_texts.h"
#include "settings/settings_reader.h"
#include "text/cp437.h"

namespace kavo {
namespace {

constexpr std::size_t WeekdayWidth = 9;  // "Mercredi" and a blank
constexpr std::size_t SaintWidth = 28;   // the longest joined names of two, and two blanks

// A text longer than the width is kept whole and pushes the rest of its line to the right.
std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

}  // namespace

std::vector<std::string> dayPageLines(const Folder& folder, const Date& first, int days,
                                      const RunOptions& options) {
  SettingsReading read = readSettingsOfDay(folder, first);
  applyRunOptions(read.settings, options);
  if (read.optionNotice && options.noticeElsewhere) options.noticeElsewhere(*read.optionNotice);
  std::vector<std::string> lines;
  // The page stops at the calendar's last day: the leap rule holds up to there.
  const int daysLeft = dayNumber(Date{LastGregorianYearOfRule, 12, 31}) - dayNumber(first) + 1;
  // From 30/12/2099 daysLeft is 2, so a longer page ends after two lines; a later first day gives
  // none.
  Date date = first;
  for (int i = 0; i < std::min(days, daysLeft); ++i, date = addDays(date, 1)) {
    const DayReport r = computeDayReport(date, {}, read, localDaysFor(date, read.settings));
    std::string line = padded(texts::dayName(r.facts.weekday), WeekdayWidth) +
                       longDateText(date.day, date.month, date.year) + "  " +
                       padded(r.saint, SaintWidth) + riseSetReportOf(r.riseSet).screenFields +
                       "  " + std::string(texts::WeekLabel) + std::to_string(r.facts.weekNumber);
    // Converted only after the padding, which counts bytes: an accented letter is one byte in code
    // page 437 but two in UTF-8.
    lines.push_back(cp437TextToUtf8(line));
  }
  return lines;
}

}  // namespace kavo
