// The reference table of daily facts, tests/data/daily-cases.tsv: for each date and place the
// four report texts and the screen's results columns, the weekday, the day of the year, the week
// number and the saint, computed independently of the program.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace kavo::test {

// One row of the table.
struct DailyCase {
  std::string line;  // the row as written, to name the case
  std::string date;  // dd/mm/yyyy
  int day = 0, month = 0, year = 0;
  double longitudeEast = 0, latitude = 0;
  std::array<std::string, 4> texts;  // Moon rise, Moon set, Sun rise, Sun set
  std::string screen;                // columns 44..79 of row 8
  int weekday = 0, dayOfYear = 0, weekNumber = 0;
  std::string saint;
};

// Columns 44..79 of row 8 of the daily report.
inline constexpr std::size_t ResultWidth = 36;

// Every row of the table; a malformed row fails the calling test.
std::vector<DailyCase> readDailyCases();

}  // namespace kavo::test
