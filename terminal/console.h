// The 80×25 text console: the screen buffer every drawing operation writes to, and the face
// behind which the real terminal and the memory console give keys, time and presentation.
// The buffer never touches a terminal; presenting it is the backend's business.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kavo {

inline constexpr int ScreenColumns = 80;
inline constexpr int ScreenRows = 25;

// Attribute byte as in text-mode video memory: bits 0-3 foreground, 4-6 background, 7 blink.
inline constexpr std::uint8_t BlinkBit = 0x80;

struct Cell {
  std::uint8_t ch = ' ';  // code page 437 byte
  std::uint8_t attribute = 0x07;
  bool operator==(const Cell&) const = default;
};

// Cursor shape as the video BIOS takes it; bit 5 of startLine hides the cursor.
struct CursorShape {
  std::uint8_t startLine = 5;
  std::uint8_t endLine = 6;
  bool visible() const { return (startLine & 0x20) == 0; }
  bool operator==(const CursorShape&) const = default;
};

inline constexpr std::uint8_t DefaultAttribute = 0x07;  // light grey on black

struct TextScreen {
  std::array<std::array<Cell, ScreenColumns>, ScreenRows> cells{};  // [row - 1][column - 1]
  int cursorColumn = 1;                                             // 1..80
  int cursorRow = 1;                                                // 1..25
  std::uint8_t attribute = 0x0E;
  bool colourMode = true;
  CursorShape cursorShape{};
  // clearScreen calls so far, and the attribute of the last: a view clears its whole window
  // whenever this count changes.
  unsigned clears = 0;
  std::uint8_t clearAttribute = DefaultAttribute;

  const Cell& at(int column, int row) const { return cells[row - 1][column - 1]; }
  Cell& at(int column, int row) { return cells[row - 1][column - 1]; }
};

// One key as readKey gives it: a character or control key's code, or an extended key's scan code.
struct Key {
  int code = 0;
  bool extended = false;
  bool operator==(const Key&) const = default;
};

// How the screen reaches the user.
enum class ConsoleView {
  Live,   // a terminal that shows every change in place
  Lines,  // a terminal without cursor addressing (TERM=dumb): the screen as lines at each wait
  Final,  // no terminal: the last screen as lines when the program ends
};

// What a backend must give: keys, time passing, and putting the buffer on view.
class Console {
 public:
  virtual ~Console() = default;

  TextScreen screen;
  ConsoleView view = ConsoleView::Live;  // the backend's
  // How an end from outside (a signal, the end of the input) leaves the view, so that it looks
  // like the orderly end of what is shown, asked of the screen as it stands whenever the view is
  // brought up to date: n keeps rows 1 to n, a report, with the cursor at column 1 of row n + 1;
  // 0 clears the window with the cursor at the top left. The program that draws a screen worth
  // keeping hands its rule over once, before it draws; without one nothing is kept.
  std::function<int(const TextScreen&)> rowsKeptAtEnd;
  // The rows that rule keeps of the screen now.
  int keptRowsAtEnd() const { return rowsKeptAtEnd ? rowsKeptAtEnd(screen) : 0; }
  // The screens leave nothing behind (the configuration mode): a terminal that has an alternate
  // screen shows them there, and gives the user's own screen back on every way out.
  bool ownScreen = false;

  // True when a key code is waiting; never blocks.
  virtual bool keyWaiting() = 0;
  // Waits for and returns the next key code: an extended key gives 0, then its scan code.
  // At the end of the input the program ends in an orderly way (throws ProgramEnd{0}).
  virtual int nextKeyCode() = 0;
  // Waits the given milliseconds (presenting the screen first).
  virtual void delayMs(int ms) = 0;
  // Waits until a key code or a mouse report arrives, or at most timeoutMs; presents first.
  virtual void waitForInput(int timeoutMs) = 0;
  // Rings the terminal bell (the alarm's stand-in without an audio device). The system sound may
  // ring it from its own threads.
  virtual void bell() = 0;
  // Brings the view up to date with the buffer.
  virtual void present() = 0;
  // From now on tells a suspend (Ctrl+Z) and the resume after it on this non-blocking socket:
  // SuspendNotice just before the program stops, then a wait of up to SuspendReplyMs for one
  // byte back, and ResumeNotice when it goes on. -1 ends it. A console that never stops the
  // program ignores it.
  virtual void reportSuspendsTo(int /*socketFd*/) {}
  // While on (an alarm sounds, the daily report is made), a signal that ends the program (Ctrl+C,
  // SIGTERM, SIGHUP, SIGQUIT) is only recorded, and the next wait ends the program in order
  // (throws ProgramEnd with 128 + signal), so that the sound fades out, its device is closed and
  // the report is finished. Calls nest: on until every on has had its off. A console that is
  // never signalled ignores it.
  virtual void endSignalsInOrder(bool /*on*/) {}
  // Before a call that may wait outside the console (a write to a FIFO whose reader does not
  // read): from now on a signal that ends the program ends it there, as in a wait of the
  // console's own. A console that is never signalled ignores it.
  virtual void handleSignalsNow() {}
};

// Fills every cell with a blank in the current attribute; cursor to (1, 1).
void clearScreen(Console& con);
// Moves the cursor; a position outside the screen leaves it where it is.
void gotoXY(Console& con, int column, int row);
// The cursor's column, 1..80.
int whereX(const Console& con);
// The cursor's row, 1..25.
int whereY(const Console& con);
// 0-15 sets the foreground and clears blink; from 16 up sets blink and takes the low four bits.
void setTextColour(Console& con, int n);
// Takes n modulo 8 as the background.
void setTextBackground(Console& con, int n);
// Writes CP437 bytes at the cursor; writing into column 80 moves to column 1 of the next row.
void writeText(Console& con, std::string_view cp437Text);
// gotoXY, then writeText.
void writeAt(Console& con, int column, int row, std::string_view cp437Text);
// Writes one CP437 byte at the cursor and advances it.
void writeChar(Console& con, std::uint8_t ch);
// Moves the cursor to column 1 of the next row (no scrolling on the last row).
void writeLine(Console& con);
// True in a colour text mode.
bool isColourMode(const Console& con);
// True when a key is waiting; never blocks.
bool keyWaiting(Console& con);
// One key code (blocking): an extended key gives 27 and, on the next call, its scan code.
int readDeviceKey(Console& con);
// One whole key (blocking): a 27 with another code waiting at once is an extended key, and that
// code, as it comes, is its scan code; a 27 with nothing waiting is Esc.
Key readKey(Console& con);
// Waits n milliseconds.
void delayMs(Console& con, int n);

// The screen's text of one row (CP437 bytes, 80 of them).
std::string rowText(const TextScreen& screen, int row);

}  // namespace kavo
