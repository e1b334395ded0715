// The nine help pages of the configuration mode: fixed French text, one key per page, no way
// back and no way out before the last page.
#pragma once

#include <span>
#include <string_view>

namespace kavo {

struct Devices;
struct ConfigState;

// One page: where its first line starts, and its lines (UTF-8, separated by "\n"); every
// following line starts at column 1 of the next row.
struct HelpPage {
  int column;
  int row;
  std::string_view text;
};

// The pages in the order they are shown.
std::span<const HelpPage> helpPages();

// Runs the screen on a cleared screen; returns on a cleared screen, foreground yellow.
void showHelpPages(Devices& dev, ConfigState& config);

}  // namespace kavo
