/*
 * Plays a timed animation at fixed screen coordinates, holding each step with delayMs and wiping
 * it before the next. The last diamond is not wiped: the name is written across it, then the frame
 * and its text appear below. The closing prompt takes the key and clears the screen.
 */
#include "config/title_screen.h"

#include <string_view>

#include "config/internal.h"
#include "config/screen_kit.h"
#include "devices/devices.h"
#include "text/cp437.h"
#include "text/version.h"

namespace kavo {

using detail::drawDiamond;
using detail::drawNotchedFrame;

namespace {

constexpr std::uint8_t Dot = 249;  // ∙
constexpr std::uint8_t Blank = ' ';
constexpr int AnimationStepMs = 90;
constexpr int PauseBeforeFrameMs = 250;

constexpr int CentreColumn = 40;
constexpr int CentreRow = 8;
constexpr int DotFirstRow = 2;
constexpr int DotLastRow = 8;
// Size 8 spans rows 1 to 15: one more would start at row 0 and run into the frame's top row, 16.
constexpr int DiamondSize = 8;

// KAVO in half-block letters, each letter four cells wide with one blank between letters.
constexpr int NameColumn = 32;
constexpr int NameRow = 6;
// clang-format off
constexpr std::string_view NameRows[] = {
    "█ ▐▌  ▐▌  █  █ ▐██▌",
    "█▐▌   ██  █  █ █  █",
    "█▌   ▐▌▐▌ ▐▌▐▌ █  █",
    "█▐▌  ████  ██  █  █",
    "█ ▐▌ █  █  ▐▌  ▐██▌",
};
// clang-format on

constexpr int FrameLeft = 18;
constexpr int FrameTop = 16;
constexpr int FrameRight = 62;
constexpr int FrameBottom = 22;
constexpr int TextColumn = 26;
constexpr int TextRow = 18;

// Notched frame characters (CP437).
constexpr std::uint8_t DoubleTopLeft = 0xC9;      // ╔
constexpr std::uint8_t DoubleHorizontal = 0xCD;   // ═
constexpr std::uint8_t DoubleTopRight = 0xBB;     // ╗
constexpr std::uint8_t DoubleVertical = 0xBA;     // ║
constexpr std::uint8_t DoubleBottomLeft = 0xC8;   // ╚
constexpr std::uint8_t DoubleBottomRight = 0xBC;  // ╝

void putChar(Console& con, int column, int row, std::uint8_t ch) {
  gotoXY(con, column, row);
  writeChar(con, ch);
}

// Relies on writeChar moving the cursor on, so the edge takes count + 2 cells starting at column.
void horizontalEdge(Console& con, int column, int row, std::uint8_t left, int count,
                    std::uint8_t right) {
  gotoXY(con, column, row);
  writeChar(con, left);
  for (int i = 0; i < count; ++i) writeChar(con, DoubleHorizontal);
  writeChar(con, right);
}

}  // namespace

// Each pass places a mirrored pair in the upper half and one in the lower. For n = 3, rows 6, 7
// and 8 get columns 40, 38/42 and 36/44, then rows 8, 9 and 10 get 36/44, 38/42 and 40, so the
// tips and the middle row are written twice.
void detail::drawDiamond(Console& con, int n, std::uint8_t ch) {
  for (int i = 1; i <= n; ++i) {
    const int upper = CentreRow - n + i;
    const int lower = CentreRow + i - 1;
    putChar(con, CentreColumn - 2 * (i - 1), upper, ch);
    putChar(con, CentreColumn + 2 * (i - 1), upper, ch);
    putChar(con, CentreColumn - 2 * (n - i), lower, ch);
    putChar(con, CentreColumn + 2 * (n - i), lower, ch);
  }
}

// From (18, 16) to (62, 22), the top edge covers columns 19 to 61, ╔ at (18, 17) joins ╝ at (19,
// 17), and the sides fill rows 18 to 20. Below 4 columns or 4 rows the corners would overwrite
// each other.
void detail::drawNotchedFrame(Console& con, int x1, int y1, int x2, int y2) {
  const int n = x2 - x1 - 1;
  horizontalEdge(con, x1 + 1, y1, DoubleTopLeft, n - 2, DoubleTopRight);
  putChar(con, x1, y1 + 1, DoubleTopLeft);
  putChar(con, x2, y1 + 1, DoubleTopRight);
  putChar(con, x1 + 1, y1 + 1, DoubleBottomRight);
  putChar(con, x2 - 1, y1 + 1, DoubleBottomLeft);
  for (int row = y1 + 2; row <= y2 - 2; ++row) {
    putChar(con, x1, row, DoubleVertical);
    putChar(con, x2, row, DoubleVertical);
  }
  horizontalEdge(con, x1 + 1, y2, DoubleBottomLeft, n - 2, DoubleBottomRight);
  putChar(con, x1, y2 - 1, DoubleBottomLeft);
  putChar(con, x2, y2 - 1, DoubleBottomRight);
  putChar(con, x1 + 1, y2 - 1, DoubleTopRight);
  putChar(con, x2 - 1, y2 - 1, DoubleTopLeft);
}

void showTitleScreen(Devices& dev) {
  Console& con = dev.console;
  clearScreen(con);
  for (int row = DotFirstRow; row <= DotLastRow; ++row) {
    putChar(con, CentreColumn, row, Dot);
    delayMs(con, AnimationStepMs);
    putChar(con, CentreColumn, row, Blank);
  }
  // At n = 1 the wipe draws nothing, and the single dot lands on (40, 8), where the falling one
  // ended.
  for (int n = 1; n <= DiamondSize; ++n) {
    drawDiamond(con, n - 1, Blank);
    drawDiamond(con, n, Dot);
    delayMs(con, AnimationStepMs);
  }
  for (std::size_t i = 0; i < std::size(NameRows); ++i) {
    gotoXY(con, NameColumn, NameRow + static_cast<int>(i));
    writeText(con, cp437(NameRows[i]));
  }
  delayMs(con, PauseBeforeFrameMs);
  drawNotchedFrame(con, FrameLeft, FrameTop, FrameRight, FrameBottom);
  gotoXY(con, TextColumn, TextRow);
  writeText(con, " CONFIGURATION DE KAVO.EXE,");
  gotoXY(con, TextColumn, TextRow + 1);
  writeText(con, "   PROGRAMME D'EPHEMERIDE ");
  gotoXY(con, TextColumn, TextRow + 2);
  writeText(con, "         Version " + std::string(TitleVersionText) + "       ");
  waitKeyPrompt(con, "Appuyez une touche ... ");
}

}  // namespace kavo
