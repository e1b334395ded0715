/*
 * Checks the screen helpers against a console held in memory: the standard colours with and
 * without a colour mode, the framed header with its optional lower box, and the prompt that waits
 * for a key. Each test makes its own TestDevices, calls a helper and reads back cells or the
 * current attribute.
 */
#include "config/screen_kit.h"

#include <gtest/gtest.h>

#include <string>

#include "devices/memory_devices.h"
#include "support/golden.h"

namespace kavo {
namespace {

constexpr std::uint8_t YellowOnBlack = 0x0E;

TEST(StandardColours, areWhiteOutsideAColourMode) {
  TestDevices t;
  t.console.screen.colourMode = false;
  setStandardColours(t.devices.console);
  EXPECT_EQ(t.console.screen.attribute, 0x0F);
  t.console.screen.colourMode = true;
  // Leaves a background for the next call to undo: the whole attribute is compared, so 0x0E also
  // means black behind the yellow.
  setTextBackground(t.console, 3);
  setStandardColours(t.devices.console);
  EXPECT_EQ(t.console.screen.attribute, YellowOnBlack);
}

TEST(ScreenHeader, framesTitleAndSubtitle) {
  for (const bool lowerBox : {true, false}) {
    SCOPED_TRACE(lowerBox);
    TestDevices t;
    drawScreenHeader(t.devices.console, "Réglages.", lowerBox);
    // count is in glyphs, not bytes: "Réglages." is 9 glyphs but 10 bytes in UTF-8.
    const auto glyphs = [&](int column, int row, int count) {
      return test::glyphsAt(t.console.screen, column, row, count);
    };
    EXPECT_EQ(glyphs(1, 1, 3), "╒══");
    EXPECT_EQ(glyphs(78, 1, 1), "╕");
    EXPECT_EQ(glyphs(1, 2, 39), "│  Configuration du programme KAVO.EXE ");
    EXPECT_EQ(glyphs(78, 3, 1), "│");
    EXPECT_EQ(glyphs(5, 3, 9), "Réglages.");
    EXPECT_EQ(glyphs(1, 4, 2), "╘═");
    EXPECT_EQ(glyphs(78, 4, 1), "╛");
    // Without the lower box the same cells must stay blank.
    EXPECT_EQ(glyphs(1, 19, 2), lowerBox ? "┌─" : "  ");
    EXPECT_EQ(glyphs(78, 24, 1), lowerBox ? "┘" : " ");
    EXPECT_EQ(glyphs(1, 22, 1), lowerBox ? "│" : " ");
  }
}

TEST(KeyPrompt, oneCodeThenClearedAndYellow) {
  TestDevices t;
  t.console.typeCodes({0, 77});  // Right
  waitKeyPrompt(t.devices.console, "Appuyez une touche ... ");
  EXPECT_EQ(t.console.keysLeft(), 1u) << "the scan code is left for the next read";
  EXPECT_EQ(rowText(t.console.screen, 24), std::string(80, ' '));
  // The mask drops the background and keeps the blink bit, so 14 means yellow that does not blink.
  EXPECT_EQ(t.console.screen.attribute & 0x8F, 14);
}

}  // namespace
}  // namespace kavo
