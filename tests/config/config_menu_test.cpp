#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/entry.h"
#include "config/config_menu.h"
#include "config/title_screen.h"
#include "text/cp437.h"
#include "devices/key_codes.h"
#include "devices/memory_devices.h"
#include "text/program_end.h"
#include "support/golden.h"
#include "support/temp_dir.h"

namespace kavo {
namespace {

using Keys = std::vector<int>;
Keys extended(int scanCode) { return {KeyCode::ExtendedPrefix, scanCode}; }
const Keys Right = extended(ScanCode::Right), Left = extended(ScanCode::Left);
const Keys Up = extended(ScanCode::Up), Down = extended(ScanCode::Down);
const Keys Home = extended(ScanCode::Home), End = extended(ScanCode::End);
const Keys Enter{KeyCode::Enter}, Esc{KeyCode::Esc};

Keys keys(std::initializer_list<Keys> parts) {
  Keys all;
  for (const Keys& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Runs f until it returns or the scripted keys run out; true when it returned.
template <typename F>
bool runUntilKeysRunOut(F f) {
  try {
    f();
    return true;
  } catch (const ProgramEnd&) {
    return false;
  }
}

std::string glyphs(const TestDevices& t, int column, int row, int count) {
  return cp437ToUtf8(rowText(t.console.screen, row).substr(static_cast<std::size_t>(column - 1),
                                                           static_cast<std::size_t>(count)));
}

constexpr std::uint8_t YellowOnBlack = 0x0E;
constexpr std::uint8_t YellowOnCyan = 0x3E;

TEST(TitleScreen, goldenAfterItsAnimation) {
  TestDevices t;
  EXPECT_FALSE(runUntilKeysRunOut([&] { showTitleScreen(t.devices); }));
  EXPECT_TRUE(test::matchesGolden(t.console.screen, "title_screen"));
  // The dot falls over 7 rows and the diamond grows in 8 steps of 90 ms, then 250 ms more.
  EXPECT_EQ(t.time.nowMs, 7 * 90 + 8 * 90 + 250);
  EXPECT_EQ(t.console.screen.at(29, 24).attribute, 0x8E) << "blinking prompt";
}

TEST(TitleScreen, aKeyClearsItAndLeavesYellow) {
  TestDevices t;
  t.console.typeCodes({'x'});
  ASSERT_TRUE(runUntilKeysRunOut([&] { showTitleScreen(t.devices); }));
  for (int row = 1; row <= ScreenRows; ++row) EXPECT_EQ(rowText(t.console.screen, row), std::string(80, ' '));
  EXPECT_EQ(t.console.screen.attribute & 0x8F, 14) << "steady yellow";
}

TEST(TitleScreen, diamondSizes) {
  for (int n = 1; n <= 8; ++n) {
    SCOPED_TRACE(n);
    TestDevices t;
    drawDiamond(t.devices, n, '*');
    int cells = 0;
    for (int row = 1; row <= ScreenRows; ++row) {
      for (int column = 1; column <= ScreenColumns; ++column) cells += t.console.screen.at(column, row).ch == '*';
    }
    EXPECT_EQ(cells, n == 1 ? 1 : 4 * (n - 1)) << "an outline, two columns per row of slope";
    EXPECT_EQ(t.console.screen.at(40, 9 - n).ch, '*') << "top";
    EXPECT_EQ(t.console.screen.at(40, 7 + n).ch, '*') << "bottom";
    EXPECT_EQ(t.console.screen.at(40 - 2 * (n - 1), 8).ch, '*') << "left";
    EXPECT_EQ(t.console.screen.at(40 + 2 * (n - 1), 8).ch, '*') << "right";
  }
  TestDevices t;
  drawDiamond(t.devices, 0, '*');
  EXPECT_EQ(rowText(t.console.screen, 8), std::string(80, ' ')) << "size 0 draws nothing";
}

TEST(TitleScreen, notchedFrame) {
  TestDevices t;
  drawNotchedFrame(t.devices, 1, 1, 6, 5);
  const std::vector<std::string> expected{" ╔══╗ ", "╔╝  ╚╗", "║    ║", "╚╗  ╔╝", " ╚══╝ "};
  for (int row = 1; row <= 5; ++row) EXPECT_EQ(glyphs(t, 1, row, 6), expected[row - 1]) << row;
}

// The main menu after the title screen (ended by "x"), then the keys of the case.
struct MenuCase {
  const char* name;
  Keys script;
  int choice;
};

const MenuCase MenuCases[] = {
    {"enterTakesTheFirstItem",    keys({Enter}),                   1},
    {"escOpensTheHighlighted",    keys({Right, Right, Esc}),       3},
    {"upAtTheFirstStays",         keys({Up, Enter}),               1},
    {"leftAtTheFirstStays",       keys({Left, Left, Enter}),       1},
    {"downAtTheLastStays",        keys({End, Down, Right, Enter}), 5},
    {"downAndRightMoveOn",        keys({Down, Right, Enter}),      3},
    {"homeGoesToTheFirst",        keys({End, Home, Enter}),        1},
    {"capitalMActsLikeRight",     keys({Keys{'M'}, Enter}),        2},
    {"capitalOActsLikeEnd",       keys({Keys{'O'}, Enter}),        5},
    {"capitalsKHPGActToo",        keys({Keys{'O', 'K', 'H', 'P', 'G', 'P'}, Enter}), 2},
    {"otherKeysDoNothing",        keys({Keys{'m', 'o', 'x', 32}, Keys{0, 59}, Enter}), 1},
    {"extendedEnterScanEndsToo",  keys({Right, Keys{0, 13}}),      2},
};

TEST(MainMenu, selectionRules) {
  for (const MenuCase& c : MenuCases) {
    SCOPED_TRACE(c.name);
    TestDevices t;
    t.console.typeCodes(keys({Keys{'x'}, c.script}));
    int choice = 0;
    showTitleScreen(t.devices);
    ASSERT_TRUE(runUntilKeysRunOut([&] { choice = showMainMenu(t.devices); }));
    EXPECT_EQ(choice, c.choice);
    EXPECT_EQ(t.console.keysLeft(), 0u);
    // On leaving, the chosen item is shown plain again.
    EXPECT_EQ(t.console.screen.at(4, 20).attribute, YellowOnBlack);
  }
}

TEST(MainMenu, anExtendedKeyAtTheTitlePromptCountsAsTwoCodes) {
  TestDevices t;
  t.console.typeCodes(keys({Right, Enter}));
  showTitleScreen(t.devices);
  EXPECT_EQ(showMainMenu(t.devices), 2) << "the 27 ends the prompt, the 77 moves the menu";
}

// Labels, their columns and descriptions, read off the screen with each item highlighted.
struct ItemCase {
  int column;
  const char* label;
  const char* description;
};

const ItemCase Items[] = {
    {4,  " CONFIG ",   "Configuration de base."},
    {14, " LONG/LAT ", "Détermination des coordonnées géographiques."},
    {26, " AGENDA ",   "Saisies d'évenements pour une date donnée."},
    {36, " HELP ",     "Texte d'aide."},
    {43, " QUITTER ",  "Retourner au DOS."},
};

TEST(MainMenu, eachItemHighlightedWithItsDescription) {
  for (int item = 1; item <= 5; ++item) {
    SCOPED_TRACE(item);
    TestDevices t;
    t.console.typeCodes({'x'});
    for (int i = 1; i < item; ++i) t.console.typeCodes(Right);
    showTitleScreen(t.devices);
    EXPECT_FALSE(runUntilKeysRunOut([&] { showMainMenu(t.devices); }));
    EXPECT_TRUE(test::matchesGolden(t.console.screen, "main_menu_" + std::to_string(item)));
    for (int other = 1; other <= 5; ++other) {
      const ItemCase& c = Items[other - 1];
      const int width = static_cast<int>(cp437(c.label).size());
      EXPECT_EQ(glyphs(t, c.column, 20, width), c.label);
      for (int column = c.column; column < c.column + width; ++column) {
        EXPECT_EQ(t.console.screen.at(column, 20).attribute, other == item ? YellowOnCyan : YellowOnBlack)
            << c.label;
      }
    }
    const std::string description = Items[item - 1].description;
    const int width = static_cast<int>(cp437(description).size());
    EXPECT_EQ(glyphs(t, 4, 23, width + 1), description + " ") << "earlier, longer descriptions are blanked";
    EXPECT_EQ(t.console.screen.at(4, 23).attribute, YellowOnBlack);
  }
}

TEST(MainMenu, itemsBeyondTheCapacityAreIgnored) {
  TestDevices t;
  Menu menu;
  for (std::size_t i = 0; i < MenuCapacity + 1; ++i) {
    menuAddItem(t.devices, menu, static_cast<int>(i % 8) * 10 + 1, static_cast<int>(i / 8) + 1, "#", "d");
  }
  EXPECT_EQ(menu.items.size(), MenuCapacity);
  EXPECT_EQ(t.console.screen.at(1, 3).ch, '#') << "the 17th item is drawn";
  EXPECT_EQ(t.console.screen.at(41, 3).ch, ' ') << "the 21st is not";
}

TEST(MainMenu, longTextsAreCutToEightyCharacters) {
  TestDevices t;
  Menu menu;
  menuAddItem(t.devices, menu, 1, 1, std::string(90, 'L'), std::string(85, 'D'));
  ASSERT_EQ(menu.items.size(), 1u);
  EXPECT_EQ(menu.items[0].label.size(), MenuTextCapacity);
  EXPECT_EQ(menu.items[0].description.size(), MenuTextCapacity);
}

TEST(MainMenu, standardColoursAreWhiteOutsideAColourMode) {
  TestDevices t;
  t.console.screen.colourMode = false;
  setStandardColours(t.devices);
  EXPECT_EQ(t.console.screen.attribute, 0x0F);
  t.console.screen.colourMode = true;
  setTextBackground(t.console, 3);
  setStandardColours(t.devices);
  EXPECT_EQ(t.console.screen.attribute, YellowOnBlack);
}

TEST(ScreenHeader, framesTitleAndSubtitle) {
  for (const bool lowerBox : {true, false}) {
    SCOPED_TRACE(lowerBox);
    TestDevices t;
    drawScreenHeader(t.devices, "Réglages.", lowerBox);
    EXPECT_EQ(glyphs(t, 1, 1, 3), "╒══");
    EXPECT_EQ(glyphs(t, 78, 1, 1), "╕");
    EXPECT_EQ(glyphs(t, 1, 2, 39), "│  Configuration du programme KAVO.EXE ");
    EXPECT_EQ(glyphs(t, 78, 3, 1), "│");
    EXPECT_EQ(glyphs(t, 5, 3, 9), "Réglages.");
    EXPECT_EQ(glyphs(t, 1, 4, 2), "╘═");
    EXPECT_EQ(glyphs(t, 78, 4, 1), "╛");
    EXPECT_EQ(glyphs(t, 1, 19, 2), lowerBox ? "┌─" : "  ");
    EXPECT_EQ(glyphs(t, 78, 24, 1), lowerBox ? "┘" : " ");
    EXPECT_EQ(glyphs(t, 1, 22, 1), lowerBox ? "│" : " ");
  }
}

TEST(KeyPrompt, oneCodeThenClearedAndYellow) {
  TestDevices t;
  t.console.typeCodes(keys({Right}));
  waitKeyPrompt(t.devices, "Appuyez une touche ... ");
  EXPECT_EQ(t.console.keysLeft(), 1u) << "the scan code is left for the next read";
  EXPECT_EQ(rowText(t.console.screen, 24), std::string(80, ' '));
  EXPECT_EQ(t.console.screen.attribute & 0x8F, 14);
}

}  // namespace
}  // namespace kavo
