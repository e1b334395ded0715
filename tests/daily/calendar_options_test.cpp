// The daily pass with the options of today's systems: HEURE=LOCALE, FETES=MOBILES, SEMAINE=ISO
// and CODAGE=UTF8, on the screen and in the report file, each against the pass without it.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "calendar/date.h"
#include "daily/daily_run_support.h"
#include "devices/memory_devices.h"
#include "support/temp_dir.h"
#include "support/time_zone.h"
#include "text/cp437.h"

namespace kavo {
namespace {

using test::dosLines;
using test::readBytes;
using test::writeBytes;

const std::vector<std::string> Lyon = {"PAUSE=NON", "LONG=4.84", "LAT=45.76"};
const std::vector<std::string> AllFour = {"HEURE=LOCALE", "FETES=MOBILES", "SEMAINE=ISO",
                                          "CODAGE=UTF8"};

// One pass without pause at 07:30 of the date, with these settings lines, in the current
// directory; the screen's rows as UTF-8 and the report file's bytes.
struct Pass {
  TestDevices t;
  std::string file;
  Pass(const std::vector<std::string>& settings, int year, int month, int day) {
    writeBytes("KAVO.DAT", dosLines(settings));
    t.clock.set(year, month, day, 7, 30, 0);
    EXPECT_EQ(test::runDaily(t).how, test::RunEnd::Finished);
    file = readBytes("kavo.txt");
  }
  std::string row(int r) const { return cp437ToUtf8(rowText(t.console.screen, r)); }
  std::string at(int column, int r, std::size_t n) const {
    return rowText(t.console.screen, r).substr(static_cast<std::size_t>(column - 1), n);
  }
};

std::vector<std::string> with(std::vector<std::string> lines,
                              const std::vector<std::string>& more) {
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

// The lines of a file cut at each end, which must be end.
std::vector<std::string> linesOf(const std::string& bytes, const std::string& end) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t next = bytes.find(end, i);
    if (next == std::string::npos) {
      ADD_FAILURE() << "a line without " << (end == "\n" ? "LF" : "CR LF");
      break;
    }
    lines.push_back(bytes.substr(i, next - i));
    i = next + end.size();
  }
  return lines;
}

// Easter Sunday 2027 in Lyon, as the user's clock and wall calendar give it.
TEST(CalendarOptions, easterSundayInLyonWithAllFour) {
  test::TempDir dir;
  const test::ScopedTimeZone zone("Europe/Paris");
  const Pass on(with(Lyon, AllFour), 2027, 3, 28);
  EXPECT_EQ(on.row(4).substr(36, 6), "PAQUES");
  EXPECT_EQ(on.at(5, 7, 11), "Semaine 12 ");
  // The Moon rises at 1:20 CET, before the change; set and Sun after it, in CEST; row 9 names
  // both zones in their order.
  EXPECT_EQ(on.at(44, 8, 36), "    1:20    10:19     7:29    20:03 ");
  EXPECT_EQ(on.at(48, 9, 22), "heure locale CET/CEST ");
  const std::vector<std::string> lines = linesOf(on.file, "\n");
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[3], std::string(29, ' ') + "PAQUES");
  EXPECT_EQ(lines[6].substr(53), "Semaine 12");
  EXPECT_EQ(lines[7],
            "   1:20   10:19      7:29   20:03  CEST              87 ème jour de l'année");
  EXPECT_EQ(lines[0],
            "───────────────────────────────────────────────────────────────────────────────");

  // Without the options: Universal Time labelled GMT, the table's saint, the program's week.
  const Pass off(Lyon, 2027, 3, 28);
  EXPECT_EQ(off.row(4).substr(34, 10), "St Gontran");
  EXPECT_EQ(off.at(44, 8, 36), "    0:20     8:18     5:29    18:03 ");
  EXPECT_EQ(off.row(9), std::string(80, ' '));
  const std::vector<std::string> plain = linesOf(off.file, "\r\n");
  ASSERT_EQ(plain.size(), 11u);
  EXPECT_EQ(plain[7].substr(35, 18), "GMT" + std::string(15, ' '));
}

// A zone's name of five characters keeps the day of the year at its column. Row 9 names each
// zone of the day: Lord Howe moves its clock half an hour on 3 October 2027.
TEST(CalendarOptions, theZoneNameStandsWhereGmtStood) {
  test::TempDir dir;
  const std::tuple<const char*, const char*, const char*> zones[] = {
      {"Asia/Kathmandu", "+0545", "+0545"},
      {"Australia/Lord_Howe", "+11", "+1030/+11"},
      {"UTC", "UTC", "UTC"}};
  for (const auto& [name, abbreviation, caption] : zones) {
    SCOPED_TRACE(name);
    const test::ScopedTimeZone zone(name);
    const Pass p(with(Lyon, {"HEURE=LOCALE"}), 2027, 10, 3);
    const std::vector<std::string> lines = linesOf(p.file, "\r\n");
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[7].substr(35, 18).find_last_not_of(' '), std::string(abbreviation).size() - 1);
    EXPECT_EQ(lines[7].substr(35, std::string(abbreviation).size()), abbreviation);
    EXPECT_EQ(lines[7].substr(53, 3), "276");
    EXPECT_EQ(p.row(9).substr(47),
              "heure locale " + std::string(caption) +
                  std::string(80 - 47 - 13 - std::string(caption).size(), ' '));
  }
  // In UTC the local day is the UT day: the same times as without the option.
  const test::ScopedTimeZone utc("UTC");
  const Pass local(with(Lyon, {"HEURE=LOCALE"}), 2027, 10, 3);
  const Pass ut(Lyon, 2027, 10, 3);
  EXPECT_EQ(local.at(44, 8, 36), ut.at(44, 8, 36));
}

TEST(CalendarOptions, isoWeekOnScreenAndInTheFile) {
  test::TempDir dir;
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {with(Lyon, {"SEMAINE=ISO"}), "Semaine 52"}, {Lyon, "Semaine 51"}};
  for (const auto& [settings, week] : cases) {
    SCOPED_TRACE(week);
    const Pass p(settings, 2026, 12, 24);
    EXPECT_EQ(p.at(5, 7, 11), std::string(week) + " ");
    EXPECT_EQ(linesOf(p.file, "\r\n").at(6).substr(53), week);
  }
}

// The UTF-8 file is the CP437 file's text: decoded back to code page 437 with CR LF it is the
// same bytes, an agenda text with its accent and its tab written as "?" in both; no byte order
// mark, no CR.
TEST(CalendarOptions, theUtf8FileDecodedIsTheCp437File) {
  test::TempDir dir;
  const std::string agenda = "26/12/26;" + cp437("Fête\tà Noël");
  const Pass cp437File(with(Lyon, {agenda}), 2026, 12, 26);
  const Pass utf8File(with(Lyon, {agenda, "codage=utf8"}), 2026, 12, 26);
  ASSERT_FALSE(utf8File.file.empty());
  EXPECT_EQ(utf8File.file.substr(0, 3), "\xE2\x94\x80") << "a bar first, no byte order mark";
  EXPECT_EQ(utf8File.file.find('\r'), std::string::npos);
  std::vector<std::string> decoded;
  for (const std::string& line : linesOf(utf8File.file, "\n")) decoded.push_back(cp437(line));
  EXPECT_EQ(dosLines(decoded), cp437File.file);
  EXPECT_EQ(linesOf(utf8File.file, "\n").at(9), "      Fête?à Noël");
  EXPECT_EQ(utf8File.row(8), cp437File.row(8)) << "the screen is the same";
}

TEST(CalendarOptions, movableFeastsOnScreenAndInTheFile) {
  test::TempDir dir;
  const std::pair<Date, const char*> days[] = {{{2027, 5, 6}, "Ascension"},
                                               {{2027, 5, 25}, "Ste Sophie"},
                                               {{2028, 2, 29}, "Mardi gras"},
                                               {{2024, 2, 29}, "St Auguste"}};
  for (const auto& [date, name] : days) {
    SCOPED_TRACE(name);
    const Pass p(with(Lyon, {"FETES=MOBILES"}), date.year, date.month, date.day);
    const std::string text(name);
    EXPECT_EQ(p.at(40 - static_cast<int>(text.size() / 2), 4, text.size()), text);
    EXPECT_EQ(linesOf(p.file, "\r\n").at(3), std::string(29, ' ') + text);
  }
}

// ALMANACH=OUI adds its lines under the lower bar, and the prompt comes below them; the report
// file keeps its eleven lines, byte for byte, and rows 1 to 12 are as without it.
TEST(CalendarOptions, theAlmanacUnderTheLowerBarOnly) {
  test::TempDir dir;
  const Pass on(with(Lyon, {"ALMANACH=OUI"}), 2027, 3, 20);
  const Pass off(Lyon, 2027, 3, 20);
  EXPECT_EQ(on.file, off.file);
  for (int r = 1; r <= 12; ++r) EXPECT_EQ(on.row(r), off.row(r)) << "row " << r;
  const std::pair<int, const char*> starts[] = {
      {13, "    Lune : croissante, éclairée à "},
      {14, "    Jour : "},
      {15, "    Aube "},
      {16, "    Printemps à 20:25 "},
  };
  for (const auto& [r, start] : starts) EXPECT_TRUE(on.row(r).starts_with(start)) << on.row(r);
  EXPECT_EQ(on.row(17), std::string(80, ' '));
  EXPECT_EQ(on.t.console.screen.cursorRow, 17);
  EXPECT_EQ(off.t.console.screen.cursorRow, 13);
}

}  // namespace
}  // namespace kavo
