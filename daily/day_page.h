// A page of days (--jours=N): one plain line a day with the weekday, the date, the saint, the
// four rise and set times and the week number, each day's values those of its own daily report
// with the same KAVO.DAT and options. Nothing is drawn, sounded or written.
#pragma once

#include <string>
#include <vector>

#include "calendar/date.h"
#include "daily/daily_run.h"
#include "files/folder.h"

namespace kavo {

// The most days a page holds: a leap year's.
inline constexpr int MostDaysOfPage = 366;

// The page of that many days from the first, as UTF-8 lines, up to 31/12/2099 (the calendar's
// last day) at most; KAVO.DAT of folder is read once (its options; a file error throws
// RuntimeError), and the notice of an option value it does not know goes to
// options.noticeElsewhere.
std::vector<std::string> dayPageLines(const Folder& folder, const Date& first, int days,
                                      const RunOptions& options);

}  // namespace kavo
