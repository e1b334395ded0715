/*
 * Checks the configuration help pages as data, as behaviour and as pictures. The page texts are
 * measured line by line against the edges of the screen, then showHelpPages runs on typed key
 * codes, and each page it stops on is compared with a golden screen. Every run starts from a fresh
 * TestDevices and ConfigState, so no key or cell carries over. Running out of keys is an expected
 * end here: it leaves the waiting page on the screen to be read.
 */
#include "config/help_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config_menu.h"
#include "config/internal.h"
#include "config/screen_kit.h"
#include "devices/memory_devices.h"
#include "support/golden.h"
#include "support/run_end.h"
#include "text/cp437.h"

namespace kavo {
namespace {

using namespace detail;

constexpr int PromptRow = 24;

// The pages' lines as they land on the screen.
TEST(HelpPages, everyPageFitsBetweenTheHeaderAndThePrompt) {
  ASSERT_EQ(helpPages().size(), 9u);
  for (std::size_t i = 0; i < helpPages().size(); ++i) {
    SCOPED_TRACE("page " + std::to_string(i + 1));
    const HelpPage& page = helpPages()[i];
    EXPECT_GT(page.row, 4) << "below the header frame";
    int row = page.row;
    int column = page.column;
    std::string_view rest = page.text;
    // Runs once per line, the last one included: there find gives npos, substr takes all the rest
    // and the loop ends. Only the first line starts at the page's own column, the later ones at
    // column 1.
    for (std::size_t end = 0; end != std::string_view::npos; ++row, column = 1) {
      end = rest.find('\n');
      // Measured after the conversion, where an accented letter is one byte and so one cell; in
      // UTF-8 it would count as two.
      const std::string line = cp437(rest.substr(0, end));
      // A line reaching column 80 would wrap and push the rest of the page down a row.
      EXPECT_LT(column + static_cast<int>(line.size()) - 1, 80) << line;
      if (end != std::string_view::npos) rest.remove_prefix(end + 1);
    }
    // row has already moved past the last line: three lines from row 5 leave it at 8, with the
    // last one on 7.
    EXPECT_LT(row - 1, PromptRow);
  }
}

TEST(HelpPages, keysLeadThroughTheNinePages) {
  // Each page takes one code, not one key. PgDn sends 0 and then 81, so with seven more codes it
  // makes up the nine.
  const struct {
    const char* name;
    std::vector<int> codes;
    bool returns;
  } cases[] = {
      {"nine keys", std::vector<int>(9, 13), true},
      {"Esc shows the next page like any key", std::vector<int>(9, 27), true},
      {"eight keys leave the last page waiting", std::vector<int>(8, 13), false},
      {"PgDn ends two pages", {0, 81, 13, 13, 13, 13, 13, 13, 13}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestDevices t;
    ConfigState config;
    t.console.typeCodes(c.codes);
    const bool returned = test::runOnKeys(t.console, [&] { showHelpPages(t.devices, config); }) ==
                          test::RunEnd::Finished;
    EXPECT_EQ(returned, c.returns);
    if (returned) {
      EXPECT_EQ(rowText(t.console.screen, 1), std::string(80, ' '));
      EXPECT_EQ(t.console.screen.attribute & 0x0F, 14);
    } else {
      EXPECT_EQ(rowText(t.console.screen, 7).substr(0, 39),
                "Pour plus d'informations, voir KAVO.DOC");
    }
  }
}

TEST(HelpPages, goldenScreens) {
  for (int page = 1; page <= 9; ++page) {
    SCOPED_TRACE(page);
    TestDevices t;
    ConfigState config;
    clearScreen(t.console);  // as the menu leaves it: blank, yellow on black
    // Page 1 needs no key and page 9 needs eight.
    t.console.typeCodes(std::vector<int>(page - 1, ' '));  // the last page shown waits
    EXPECT_EQ(test::runOnKeys(t.console, [&] { showHelpPages(t.devices, config); }),
              test::RunEnd::KeysRanOut);
    EXPECT_TRUE(test::matchesGolden(t.console.screen, "help_page_" + std::to_string(page)));
  }
}

}  // namespace
}  // namespace kavo
