/*
 * Runs the screen of coming events on a settings file with the clock at 1 March 2027, then checks
 * the drawn rows and the bytes left on disk. ComingVisit holds that set-up. Keys are queued on the
 * console or passed to run(), which tells whether the screen was left or the keys ran out; in the
 * second case the list or prompt is still displayed and can be examined.
 */
#include "config/coming_events_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/memory_devices.h"
#include "support/golden.h"
#include "support/screen_visit.h"
#include "support/temp_dir.h"
#include "terminal/key_codes.h"
#include "text/cp437.h"

namespace kavo {
namespace {

using test::RunEnd;

// Today is 1 March 2027. The past line and the lines that are no agenda lines are never listed.
// clang-format off
const std::vector<std::string> SettingsLines = {
    "PAUSE=OUI", "NB/ rappel tel. 01 23", "15/03;Anniversaire de Maman", "28/02/27;Hier",
    "24/12/2027;R\xC3\xA9veillon", "02/03/27;Dentiste", "FR/EN notes", "15/3/27;pas une date",
};
// clang-format on

struct ComingVisit : test::ScreenVisit {
  ComingVisit() : ScreenVisit(runComingEventsScreen, 2027, 3, 1, SettingsLines) {}
};

// Esc followed at once by a scan code is one extended key. An Esc meant to leave the screen is
// therefore typed much later, at 1'000'000, so that it stands alone.
const std::vector<int> Del = {KeyCode::Esc, ScanCode::Del};
const std::vector<int> Down = {KeyCode::Esc, ScanCode::Down};

TEST(ComingEventsScreen, listsTheAgendaLinesOfTodayOnInDateOrder) {
  ComingVisit v;
  EXPECT_EQ(v.run(""), RunEnd::KeysRanOut);
  // The file has 15/03, 24/12, then 02/03; the rows go by date, and the line without a year is
  // shown with 2027.
  EXPECT_EQ(v.row(6, 5, 20), "02/03/2027  Dentiste");
  EXPECT_EQ(v.row(7, 5, 39), "15/03/2027  Anniversaire de Maman      ");
  EXPECT_EQ(v.row(8, 5, 21), cp437("24/12/2027  Réveillon"));
  EXPECT_EQ(v.row(9, 5, 73), std::string(73, ' '));
  EXPECT_EQ(v.t.console.screen.at(5, 6).attribute, 0x3E) << "the first one chosen, on cyan";
  EXPECT_EQ(v.t.console.screen.at(5, 7).attribute, 0x0E);
}

TEST(ComingEventsScreen, deletesTheChosenLineAloneThroughTheBackup) {
  ComingVisit v;
  v.t.console.typeCodes(Down);
  v.t.console.typeCodes(Del);
  v.t.console.typeCodes({'o'});
  v.t.console.typeCodesAt(1'000'000, {KeyCode::Esc});
  EXPECT_EQ(v.run(""), RunEnd::Finished);
  std::vector<std::string> after = SettingsLines;
  // Down chose the second row, 15 March, which is index 2 in the file: list order and file order
  // differ.
  after.erase(after.begin() + 2);
  EXPECT_EQ(test::readBytes("KAVO.DAT"), test::dosLines(after)) << "every other byte kept";
  EXPECT_EQ(test::readBytes("KAVO.BAK"), test::dosLines(SettingsLines));
}

TEST(ComingEventsScreen, anyAnswerButOKeepsTheLine) {
  ComingVisit v;
  v.t.console.type("\rn");
  v.t.console.typeCodesAt(1'000'000, {KeyCode::Esc});
  EXPECT_EQ(v.run(""), RunEnd::Finished);
  EXPECT_EQ(test::readBytes("KAVO.DAT"), test::dosLines(SettingsLines));
}

TEST(ComingEventsScreen, withoutAComingEventItSaysSo) {
  test::ScreenVisit v(runComingEventsScreen, 2027, 3, 1, {"PAUSE=OUI", "28/02/27;Hier"});
  EXPECT_EQ(v.run(""), RunEnd::KeysRanOut) << "at the closing prompt";
  EXPECT_EQ(v.row(21, 15, 24), cp437("Aucun événement à venir."));
  EXPECT_EQ(v.run(" "), RunEnd::Finished);
}

}  // namespace
}  // namespace kavo
