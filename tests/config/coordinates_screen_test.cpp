/*
 * Plays visits of the coordinates screen and checks the place it shows and the LONG and LAT lines
 * it stores. Key 1 asks for sign, degrees and minutes of each coordinate, key 2 for a locator;
 * both lead to the same three results at rows 20 to 22 and the same file change. Tests that need
 * the config of an earlier visit run the same CoordinatesVisit again, and a run stops at the
 * closing prompt unless a last blank closes it.
 */
#include "config/coordinates_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config_menu.h"
#include "devices/memory_devices.h"
#include "support/golden.h"
#include "support/screen_visit.h"
#include "support/temp_dir.h"
#include "text/cp437.h"

namespace kavo {
namespace {

using test::RunEnd;

// clang-format off
const std::vector<std::string> SettingsLines = {
    "PAUSE=OUI", "COULEUR=OUI", "SON=1", "FICHIER=KAVO.TXT", "LONG=-2.200", "LAT=48.520",
    "14/07/96;F\x88te",
};
// clang-format on

// A visit of the screen in a fresh directory holding KAVO.DAT.
struct CoordinatesVisit : test::ScreenVisit {
  CoordinatesVisit() : ScreenVisit(runCoordinatesScreen, 1996, 7, 1, SettingsLines) {}
};

std::vector<std::string> withCoordinates(const std::string& longitude,
                                         const std::string& latitude) {
  std::vector<std::string> lines = SettingsLines;
  // Positions 4 and 5 are those of LONG and LAT in SettingsLines; the other lines must come back
  // unchanged.
  lines[4] = "LONG=" + longitude;
  lines[5] = "LAT=" + latitude;
  return lines;
}

TEST(CoordinatesScreen, storesTheConvertedPlace) {
  // clang-format off
  const struct {
    const char* name;
    // The method digit takes no Enter, the fields do. 1, +, 2, 20, +, 48, 50 means 2 degrees 20
    // and 48 degrees 50, that is 2.333 and 48.833.
    std::string keys;
    const char* locator;
    // For a locator this is the middle of its sub-square: JN18ET starts at 2:20:0 and is 5 minutes
    // wide, which gives 2:22:30.
    const char* dms;
    // Cut, not rounded, to seven characters: -179:57:30 is -179.9583 and is expected as -179.95,
    // while 2.375 keeps its three decimals.
    const char* longitude;
    const char* latitude;
  } cases[] = {
      {"Paris in degrees and minutes", "1+\r2\r20\r+\r48\r50\r", "JN18EU", "2:20:0/48:50:0",
       "2.333", "48.833"},
      {"west and south", "1-\r2\r20\r-\r48\r50\r", "IE81UE", "-2:20:0/-48:50:0", "-2.333",
       "-48.833"},
      {"widest degrees", "1-\r179\r59\r-\r89\r59\r", "AA00AA", "-179:59:0/-89:59:0", "-179.98",
       "-89.983"},
      {"Paris locator in lower case", "2jn18et\r", "JN18ET", "2:22:30/48:48:45", "2.375",
       "48.813"},
      {"first sub-square", "2AA00AA\r", "AA00AA", "-179:57:30/-89:58:45", "-179.95", "-89.979"},
      {"coordinate text in the locator field", "2+2/+48\r", "JN18AA", "2:0:0/48:0:0", "2.000",
       "48.000"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CoordinatesVisit v;
    EXPECT_EQ(v.run(c.keys), RunEnd::KeysRanOut) << "at the closing prompt";
    EXPECT_EQ(v.row(20, 56, 6), c.locator);
    // The cell behind the text must be blank, so that no remains of a longer value pass unnoticed.
    EXPECT_EQ(v.row(21, 56, std::string(c.dms).size() + 1), std::string(c.dms) + " ");
    const std::string decimal = std::string(c.longitude) + "/" + c.latitude;
    EXPECT_EQ(v.row(22, 56, decimal.size() + 1), decimal + " ");
    EXPECT_EQ(test::readBytes("KAVO.DAT"),
              test::dosLines(withCoordinates(c.longitude, c.latitude)));
    EXPECT_EQ(test::readBytes("KAVO.BAK"), test::dosLines(SettingsLines));
  }
}

TEST(CoordinatesScreen, anEntryThatCannotBeConvertedChangesNothingButTheBackup) {
  const struct {
    const char* name;
    std::string keys;
  } cases[] = {
      {"five characters get a trailing blank", "2JN18E\r"},
      {"field letter beyond R", "2SN18ET\r"},
      {"empty locator", "2\r"},
      {"mixed coordinate text", "22/4.5\r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CoordinatesVisit v;
    // A marked backup shows that the copy is made even when the entry is rejected: it must be
    // replaced by the settings lines.
    test::writeBytes("KAVO.BAK", test::dosLines({"stale"}));
    EXPECT_EQ(v.run(c.keys), RunEnd::KeysRanOut) << "at the closing prompt";
    EXPECT_EQ(v.row(21, 15, 44), cp437("Calcul arrêté: données incorrectes.        ") + " ");
    EXPECT_EQ(v.row(22, 15, 59), std::string(59, ' '));
    EXPECT_EQ(test::readBytes("KAVO.DAT"), test::dosLines(SettingsLines));
    EXPECT_EQ(test::readBytes("KAVO.BAK"), test::dosLines(SettingsLines));
  }
}

TEST(CoordinatesScreen, asksAgainUntilEachFieldIsInRange) {
  // The two codes of the extended Left. They are added to the string one char at a time, because a
  // literal with a 0 in it would end there.
  const int Left[] = {0, 75};
  const struct {
    const char* name;
    // Only the refused field is repeated: 180 and then 179 are both longitude degrees. In the last
    // case the first Left goes back to position 1, the second leaves the field with 2, and 0
    // answers the minutes.
    std::string keys;
    const char* longitude;
    const char* latitude;
  } cases[] = {
      {"sign other than + or -, then blank", "1x\r \r+\r2\r20\r+\r48\r50\r", "2.333", "48.833"},
      {"longitude degrees 180", "1+\r180\r179\r0\r+\r0\r0\r", "179.000", "0.000"},
      {"longitude minutes 60", "1+\r2\r60\r30\r+\r0\r0\r", "2.500", "0.000"},
      {"latitude degrees 90", "1+\r0\r0\r-\r90\r89\r0\r", "0.000", "-89.000"},
      {"latitude minutes 60", "1+\r0\r0\r+\r1\r60\r15\r", "0.000", "1.250"},
      {"a sign typed in a number field gives 0", "1+\r-5\r0\r+\r0\r0\r", "0.000", "0.000"},
      {"Left at the first position ends a number field",
       std::string("1+\r2") + char(Left[0]) + char(Left[1]) + char(Left[0]) + char(Left[1]) +
           "0\r+\r0\r0\r",
       "2.000", "0.000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CoordinatesVisit v;
    EXPECT_EQ(v.run(c.keys), RunEnd::KeysRanOut) << "at the closing prompt";
    EXPECT_EQ(test::readBytes("KAVO.DAT"),
              test::dosLines(withCoordinates(c.longitude, c.latitude)));
  }
}

TEST(CoordinatesScreen, waitsForTheMethodKeyOnly) {
  CoordinatesVisit v;
  // Only "2" chooses; the locator field then waits.
  EXPECT_EQ(v.run("x3\r2"), RunEnd::KeysRanOut);
  // The label fills columns 5 to 17, so the field begins at column 18, the cell checked next.
  EXPECT_EQ(v.row(8, 5, 13), "LOCATOR    : ");
  EXPECT_EQ(v.t.console.screen.at(18, 8).attribute, 0x3E) << "locator field on cyan";
  EXPECT_TRUE(v.t.console.screen.cursorShape.visible());
}

TEST(CoordinatesScreen, aSecondVisitShowsTheNumbersButNotTheSigns) {
  CoordinatesVisit v;
  EXPECT_EQ(v.run("1+\r2\r20\r-\r48\r50\r "), RunEnd::Finished) << "the blank closes the prompt";
  EXPECT_EQ(v.config.longitudeDegrees, 2);
  EXPECT_EQ(v.config.latitudeMinutes, 50);

  // Enter on the sign: it starts blank, so it is asked again and this visit stops.
  EXPECT_EQ(v.run("1\r"), RunEnd::KeysRanOut);
  EXPECT_EQ(v.t.console.screen.cursorColumn, 18);
  EXPECT_EQ(v.row(8, 18, 6), "      ");

  EXPECT_EQ(v.run("1+\r"), RunEnd::KeysRanOut) << "a third visit stops in the degrees field";
  // The sign is at column 18 and the degrees fill columns 20 to 22, with the kept 2 right-aligned;
  // the cursor waits on the first of them.
  EXPECT_EQ(v.row(8, 18, 5), "+   2");
  EXPECT_EQ(v.t.console.screen.cursorColumn, 20);
  EXPECT_EQ(v.config.longitudeMinutes, 20);
}

TEST(CoordinatesScreen, aFailedVisitDoesNotKeepALaterOneFromStoring) {
  CoordinatesVisit v;
  EXPECT_EQ(v.run("2JN18E\r "), RunEnd::Finished);
  EXPECT_EQ(test::readBytes("KAVO.DAT"), test::dosLines(SettingsLines));
  // The config is the one the failed visit used, so an error remembered from it would stop this
  // store.
  EXPECT_EQ(v.run("2JN18ET\r"), RunEnd::KeysRanOut);
  EXPECT_EQ(test::readBytes("KAVO.DAT"), test::dosLines(withCoordinates("2.375", "48.813")));
}

TEST(CoordinatesScreen, promptEndsOnAClearedYellowScreenWithTheCursorHidden) {
  CoordinatesVisit v;
  EXPECT_EQ(v.run("2JN18ET\r "), RunEnd::Finished);
  EXPECT_EQ(v.t.console.keysLeft(), 0u);
  EXPECT_EQ(rowText(v.t.console.screen, 21), std::string(80, ' '));
  EXPECT_EQ(v.t.console.screen.attribute & 0x0F, 14);
  EXPECT_FALSE(v.t.console.screen.cursorShape.visible());
}

TEST(CoordinatesScreen, goldenScreens) {
  const struct {
    const char* golden;
    std::string keys;
  } cases[] = {
      {"coordinates_screen_degrees", "1+\r2\r20\r+\r48\r50\r"},
      {"coordinates_screen_locator", "2jn18et\r"},
      {"coordinates_screen_rejected", "2JN18E\r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden);
    CoordinatesVisit v;
    EXPECT_EQ(v.run(c.keys), RunEnd::KeysRanOut);
    EXPECT_TRUE(test::matchesGolden(v.t.console.screen, c.golden));
  }
}

}  // namespace
}  // namespace kavo
