/*
 * Draws the parts common to the configuration screens by moving the console's cursor and colours,
 * which later writes then inherit. Texts arrive in UTF-8 and are turned into CP437 just before
 * output. Only the lock notice puts the cursor back where it was.
 */
#include "config/screen_kit.h"

#include "devices/devices.h"
#include "text/cp437.h"

namespace kavo {
namespace {

constexpr int HeaderTitleColumn = 2;
constexpr int HeaderTitleRow = 2;
constexpr int SubtitleColumn = 5;
constexpr int SubtitleRow = 3;
constexpr int PromptColumn = 29;
constexpr int PromptRow = 24;
constexpr int LockNoticeColumn = 1;
constexpr int LockNoticeRow = 25;
constexpr std::string_view LockNotice = "KAVO.DAT est modifié par un autre programme, attente ... ";

}  // namespace

void setStandardColours(Console& con) {
  setTextColour(con, isColourMode(con) ? DosColour::Yellow : DosColour::White);
  setTextBackground(con, DosColour::Black);
}

void drawScreenHeader(Console& con, const std::string& subtitle, bool withLowerBox) {
  drawFrame(con, 1, 1, 78, 4, 3);
  if (withLowerBox) drawFrame(con, 1, 19, 78, 24, 1);
  gotoXY(con, HeaderTitleColumn, HeaderTitleRow);
  writeText(con, cp437("  Configuration du programme KAVO.EXE"));
  gotoXY(con, SubtitleColumn, SubtitleRow);
  writeText(con, cp437(subtitle));
}

void waitKeyPrompt(Console& con, const std::string& text) {
  setTextColour(con, DosColour::BlinkingYellow);
  gotoXY(con, PromptColumn, PromptRow);
  writeText(con, cp437(text));
  readDeviceKey(con);  // one code: an extended key leaves its scan code for the next read
  clearScreen(con);
  setTextColour(con, DosColour::Yellow);
}

// The returned callback keeps a reference to the console, so it must not be called once that
// console is gone.
LockWait lockWaitShownOn(Devices& dev) {
  Console& con = dev.console;
  return LockWait{[&con](bool waiting) {
    const int column = whereX(con), row = whereY(con);
    const std::string notice = cp437(LockNotice);
    // The size is taken after conversion, one byte per cell: 57 blanks cover the notice exactly,
    // whereas its UTF-8 form has 58 bytes because of the é.
    writeAt(con, LockNoticeColumn, LockNoticeRow,
            waiting ? notice : std::string(notice.size(), ' '));
    gotoXY(con, column, row);
    con.present();
  }};
}

void writeUtf8At(Console& con, int column, int row, std::string_view utf8) {
  gotoXY(con, column, row);
  writeText(con, cp437(utf8));
}

}  // namespace kavo
