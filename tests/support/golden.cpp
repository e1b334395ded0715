/*
 * Turns a text screen into a printable form and compares it with a stored file. The glyph lines
 * come first, then a plane of attribute letters with its legend, so a change of colour alone also
 * makes the comparison fail. Comparison is on the whole text, byte for byte; the line-by-line
 * search runs after a mismatch, to word the message.
 */
#include "support/golden.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "devices/memory_devices.h"
#include "text/cp437.h"

namespace kavo::test {
namespace {

std::string goldenDir() { return std::string(KAVO_TEST_SOURCE_DIR) + "/golden/"; }

// A missing file and an empty one both give an empty string; found tells them apart.
std::string readFile(const std::string& path, bool& found) {
  std::ifstream in(path, std::ios::binary);
  found = static_cast<bool>(in);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Both texts advance in step, and a text that ends early counts as a difference at the first line
// it lacks.
std::string firstDifference(const std::string& expected, const std::string& actual) {
  std::istringstream e(expected), a(actual);
  std::string le, la;
  for (int line = 1;; ++line) {
    const bool moreE = static_cast<bool>(std::getline(e, le));
    const bool moreA = static_cast<bool>(std::getline(a, la));
    if (!moreE && !moreA) return "no difference";
    if (le != la || moreE != moreA)
      return "line " + std::to_string(line) + "\n  expected: [" + le + "]\n  actual:   [" + la +
             "]";
  }
}

}  // namespace

std::string screenGlyphs(const TextScreen& screen) {
  std::string out;
  for (int row = 1; row <= ScreenRows; ++row) out += cp437ToUtf8(rowText(screen, row)) + "\n";
  return out;
}

// Columns count from 1, the string from 0. The cut is made on the CP437 bytes, one per cell,
// before the conversion, because a glyph may take several bytes in UTF-8.
std::string glyphsAt(const TextScreen& screen, int column, int row, int count) {
  return cp437ToUtf8(
      rowText(screen, row)
          .substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(count)));
}

// Letters are given in order of first appearance, row by row from the top left: if the first cell
// holds 0Eh and the next new attribute is 1Eh, the legend reads "A=0E B=1E". An attribute newly
// appearing early in the screen therefore shifts the letters after it.
std::string screenAttributes(const TextScreen& screen) {
  std::map<std::uint8_t, char> letters;
  std::string legend, out;
  for (int row = 1; row <= ScreenRows; ++row) {
    for (int column = 1; column <= ScreenColumns; ++column) {
      const std::uint8_t a = screen.at(column, row).attribute;
      auto it = letters.find(a);
      if (it == letters.end()) {
        const char letter = static_cast<char>('A' + letters.size() % 26);
        it = letters.emplace(a, letter).first;
        char hex[8];
        std::snprintf(hex, sizeof hex, "%c=%02X", letter, a);
        legend += (legend.empty() ? "" : " ") + std::string(hex);
      }
      out += it->second;
    }
    out += "\n";
  }
  return out + "legend: " + legend + "\n";
}

std::string goldenText(const TextScreen& screen) {
  return screenGlyphs(screen) + "attributes:\n" + screenAttributes(screen);
}

::testing::AssertionResult matchesGoldenFile(const std::string& actual, const std::string& name) {
  const std::string path = goldenDir() + name;
  // In update mode nothing is compared: the file is overwritten and the check succeeds.
  if (const char* update = std::getenv("KAVO_UPDATE_GOLDEN"); update && *update == '1') {
    std::ofstream(path, std::ios::binary) << actual;
    return ::testing::AssertionSuccess() << "written " << path;
  }
  bool found = false;
  const std::string expected = readFile(path, found);
  if (!found) return ::testing::AssertionFailure() << "no golden file " << path;
  if (expected == actual) return ::testing::AssertionSuccess();
  // The rendering is kept beside the golden file so that the two can be compared with other tools.
  std::ofstream(path + ".actual", std::ios::binary) << actual;
  return ::testing::AssertionFailure()
         << name << " differs at " << firstDifference(expected, actual) << "\n  (actual written to "
         << path << ".actual)";
}

::testing::AssertionResult matchesGolden(const TextScreen& screen, const std::string& name) {
  return matchesGoldenFile(goldenText(screen), name + ".txt");
}

}  // namespace kavo::test
