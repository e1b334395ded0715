// Golden screens: a screen as 25 lines of glyphs, then its attribute plane as one letter per
// cell with a legend of the attribute bytes, compared with a file under tests/golden/.
// KAVO_UPDATE_GOLDEN=1 in the environment writes the files instead of comparing.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "terminal/console.h"

namespace kavo::test {

// The 25 rows as UTF-8 glyphs, trailing blanks kept, one line each.
std::string screenGlyphs(const TextScreen& screen);
// The glyphs of count cells from (column, row) on, as UTF-8.
std::string glyphsAt(const TextScreen& screen, int column, int row, int count);
// The attribute plane: 25 lines of letters, then "legend: A=0E B=1E ...".
std::string screenAttributes(const TextScreen& screen);
// Glyphs and attributes together, as a golden file holds them.
std::string goldenText(const TextScreen& screen);
// Compares the screen with tests/golden/<name>.txt; the message says what differs.
::testing::AssertionResult matchesGolden(const TextScreen& screen, const std::string& name);
// Compares any text with tests/golden/<name> (a file name with its extension).
::testing::AssertionResult matchesGoldenFile(const std::string& actual, const std::string& name);

}  // namespace kavo::test
