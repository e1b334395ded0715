/*
 * Parses the tab-separated reference table into DailyCase records. Reading goes line by line:
 * blank lines and # lines are passed over, the first remaining line is taken as the header, and
 * each later line is split and checked field by field.
 */
#include "support/daily_cases.h"

#include <gtest/gtest.h>

#include <fstream>

namespace kavo::test {
namespace {

// Empty fields are kept, so n tabs give n + 1 fields: "a\t\tb" gives "a", "" and "b".
std::vector<std::string> splitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
    fields.push_back(line.substr(start, tab - start));
  }
  fields.push_back(line.substr(start));
  return fields;
}

}  // namespace

std::vector<DailyCase> readDailyCases() {
  std::ifstream in(KAVO_TEST_SOURCE_DIR "/data/daily-cases.tsv");
  EXPECT_TRUE(in) << "tests/data/daily-cases.tsv";
  std::vector<DailyCase> cases;
  std::string line;
  bool header = true;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (header) {
      header = false;
      continue;
    }
    const std::vector<std::string> f = splitTabs(line);
    EXPECT_EQ(f.size(), 12u) << line;
    // EXPECT_EQ records the failure but lets the loop go on, so this test keeps f[11] within
    // range.
    if (f.size() != 12) continue;
    DailyCase c;
    c.line = line;
    c.date = f[0];
    EXPECT_TRUE(c.date.size() == 10 && c.date[2] == '/' && c.date[5] == '/') << line;
    if (c.date.size() != 10) continue;
    c.day = std::stoi(c.date.substr(0, 2));
    c.month = std::stoi(c.date.substr(3, 2));
    c.year = std::stoi(c.date.substr(6, 4));
    c.longitudeEast = std::stod(f[1]);
    c.latitude = std::stod(f[2]);
    c.texts = {f[3], f[4], f[5], f[6]};
    EXPECT_TRUE(f[7].size() == ResultWidth + 2 && f[7].front() == '[' && f[7].back() == ']')
        << line;
    // The brackets make the outer blanks of the 36 columns visible in the table; they are cut off
    // here, 38 characters becoming 36.
    c.screen = f[7].substr(1, f[7].size() - 2);
    c.weekday = std::stoi(f[8]);
    c.dayOfYear = std::stoi(f[9]);
    c.weekNumber = std::stoi(f[10]);
    c.saint = f[11];
    cases.push_back(c);
  }
  return cases;
}

}  // namespace kavo::test
