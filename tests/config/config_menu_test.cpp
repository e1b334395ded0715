/*
 * Drives the main menu with scripted key codes and checks the item it returns, the highlight it
 * draws and the limits of its item list. The title screen runs first in the tests of the whole
 * menu, because it draws what comes before the menu and takes one code from the same queue. The
 * last two tests skip it and add items straight to a Menu.
 */
#include "config/config_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/internal.h"
#include "config/title_screen.h"
#include "devices/memory_devices.h"
#include "support/golden.h"
#include "support/run_end.h"
#include "terminal/key_codes.h"

namespace kavo {
namespace {

using namespace detail;

using test::RunEnd;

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

constexpr std::uint8_t YellowOnBlack = 0x0E;

// The main menu after the title screen (ended by "x"), then the keys of the case.
struct MenuCase {
  const char* name;
  // The menu starts on item 1 and the moves stop at both ends. In the case of the capitals, O goes
  // to 7, K back to 6, H to 5, P to 6, G to 1 and P to 2, where Enter ends it.
  Keys script;
  int choice;
};

// clang-format off
const MenuCase MenuCases[] = {
    {"enterTakesTheFirstItem",    keys({Enter}),                   1},
    {"escOpensTheHighlighted",    keys({Right, Right, Esc}),       3},
    {"upAtTheFirstStays",         keys({Up, Enter}),               1},
    {"leftAtTheFirstStays",       keys({Left, Left, Enter}),       1},
    {"downAtTheLastStays",        keys({End, Down, Right, Enter}), 7},
    {"optionsStandsAfterHelp",    keys({Home, Right, Right, Right, Right, Enter}), 5},
    {"comingStandsBeforeQuit",    keys({End, Left, Enter}),        6},
    {"downAndRightMoveOn",        keys({Down, Right, Enter}),      3},
    {"homeGoesToTheFirst",        keys({End, Home, Enter}),        1},
    {"capitalMActsLikeRight",     keys({Keys{'M'}, Enter}),        2},
    {"capitalOActsLikeEnd",       keys({Keys{'O'}, Enter}),        7},
    {"capitalsKHPGActToo",        keys({Keys{'O', 'K', 'H', 'P', 'G', 'P'}, Enter}), 2},
    {"otherKeysDoNothing",        keys({Keys{'m', 'o', 'x', 32}, Keys{0, 59}, Enter}), 1},
    {"extendedEnterScanEndsToo",  keys({Right, Keys{0, 13}}),      2},
};
// clang-format on

TEST(MainMenu, selectionRules) {
  for (const MenuCase& c : MenuCases) {
    SCOPED_TRACE(c.name);
    TestDevices t;
    t.console.typeCodes(keys({Keys{'x'}, c.script}));
    int choice = 0;
    showTitleScreen(t.devices);
    ASSERT_EQ(test::runOnKeys(t.console, [&] { choice = showMainMenu(t.devices.console); }),
              RunEnd::Finished);
    EXPECT_EQ(choice, c.choice);
    // Every code of the script has been read, so the menu ended on the last key and not on an
    // earlier one.
    EXPECT_EQ(t.console.keysLeft(), 0u);
    // On leaving, the chosen item is shown plain again.
    EXPECT_EQ(t.console.screen.at(4, 20).attribute, YellowOnBlack);
  }
}

TEST(MainMenu, anExtendedKeyAtTheTitlePromptCountsAsTwoCodes) {
  TestDevices t;
  t.console.typeCodes(keys({Right, Enter}));
  // The prompt takes a single code, so only the first half of Right is used up here. The 77 left
  // over is also the letter M, which the menu takes as Right on its own; Enter then opens item 2.
  showTitleScreen(t.devices);
  EXPECT_EQ(showMainMenu(t.devices.console), 2) << "the 27 ends the prompt, the 77 moves the menu";
}

// Labels, their colours and the description of the highlighted item, as the golden screens hold
// them; earlier, longer descriptions are blanked.
TEST(MainMenu, eachItemHighlightedWithItsDescription) {
  for (int item = 1; item <= 7; ++item) {
    SCOPED_TRACE(item);
    TestDevices t;
    t.console.typeCodes({'x'});
    // Item n needs n - 1 moves. No key ends the menu, so the keys run out while the item is still
    // highlighted.
    for (int i = 1; i < item; ++i) t.console.typeCodes(Right);
    showTitleScreen(t.devices);
    EXPECT_EQ(test::runOnKeys(t.console, [&] { showMainMenu(t.devices.console); }),
              RunEnd::KeysRanOut);
    EXPECT_TRUE(test::matchesGolden(t.console.screen, "main_menu_" + std::to_string(item)));
  }
}

TEST(MainMenu, itemsBeyondTheCapacityAreIgnored) {
  TestDevices t;
  Menu menu;
  // One item more than fits, laid out eight to a row and ten columns apart: i = 16 falls at column
  // 1 of row 3, i = 20 at column 41 of row 3.
  for (std::size_t i = 0; i < MenuCapacity + 1; ++i) {
    menuAddItem(t.devices.console, menu, static_cast<int>(i % 8) * 10 + 1,
                static_cast<int>(i / 8) + 1, "#", "d");
  }
  EXPECT_EQ(menu.items.size(), MenuCapacity);
  EXPECT_EQ(t.console.screen.at(1, 3).ch, '#') << "the 17th item is drawn";
  EXPECT_EQ(t.console.screen.at(41, 3).ch, ' ') << "the 21st is not";
}

TEST(MainMenu, longTextsAreCutToEightyCharacters) {
  TestDevices t;
  Menu menu;
  menuAddItem(t.devices.console, menu, 1, 1, std::string(90, 'L'), std::string(85, 'D'));
  ASSERT_EQ(menu.items.size(), 1u);
  EXPECT_EQ(menu.items[0].label.size(), MenuTextCapacity);
  EXPECT_EQ(menu.items[0].description.size(), MenuTextCapacity);
}

}  // namespace
}  // namespace kavo
