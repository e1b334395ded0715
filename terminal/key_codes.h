// The key codes that the console gives, named once for every reader of the keyboard: the codes
// of character keys and control characters, the PC scan codes of extended keys, and the WordStar
// control codes that the field editor gives the meanings of extended keys.
//
// How a key reaches its reader, one rule for every reader of the keyboard. A character or a
// control key is its code. An extended key is Esc (27) and, waiting at once after it, its scan
// code, as the DOS key device gave them; a 27 with no code waiting after it is the Esc key. The
// console gives ExtendedPrefix where that 27 stands, and the readers of terminal/console.h read
// it as the 27. readKey gives a whole key, the 27 and the code after it joined (that code taken
// as it comes, a 0 too): the field editor, the menus and the list of coming events read keys so.
// readDeviceKey gives one code at a time: a key prompt ends on the 27 and leaves the scan code
// to the next reader, a choice question judges the scan code as the character of that code
// (End, 79, answers O), and the daily wait and the usage screen end on the 27.
#pragma once

namespace kavo {

// Character keys and control characters.
namespace KeyCode {
inline constexpr int ExtendedPrefix = 0;  // the console's first code of an extended key
inline constexpr int Backspace = 8;       // Ctrl+H
inline constexpr int Tab = 9;             // Ctrl+I
inline constexpr int LineFeed = 10;       // Ctrl+J, Ctrl+Enter
inline constexpr int CtrlL = 12;
inline constexpr int Enter = 13;  // Ctrl+M
inline constexpr int CtrlU = 21;
inline constexpr int Esc = 27;  // also the first code of an extended key, as its readers see it
inline constexpr int Space = 32;
// A typed character that code page 437 cannot hold and that has no look-alike in it (255 is
// code page 437's no-break space, which is typed as a blank).
inline constexpr int Untranslatable = 255;
}  // namespace KeyCode

// Scan codes of extended keys. Source: the PC BIOS keyboard service (INT 16h, enhanced keyboard).
namespace ScanCode {
inline constexpr int ShiftTab = 15;
inline constexpr int AltE = 18;
inline constexpr int F1 = 59;
inline constexpr int F2 = 60;
inline constexpr int F3 = 61;
inline constexpr int F4 = 62;
inline constexpr int F5 = 63;
inline constexpr int F6 = 64;
inline constexpr int F7 = 65;
inline constexpr int F8 = 66;
inline constexpr int F9 = 67;
inline constexpr int F10 = 68;
inline constexpr int Home = 71;
inline constexpr int Up = 72;
inline constexpr int PgUp = 73;
inline constexpr int Left = 75;
inline constexpr int Right = 77;
inline constexpr int End = 79;
inline constexpr int Down = 80;
inline constexpr int PgDn = 81;
inline constexpr int Ins = 82;
inline constexpr int Del = 83;
inline constexpr int CtrlLeft = 115;
inline constexpr int CtrlRight = 116;
inline constexpr int CtrlEnd = 117;
inline constexpr int CtrlPgDn = 118;
inline constexpr int CtrlHome = 119;
inline constexpr int CtrlPgUp = 132;
inline constexpr int F11 = 133;
inline constexpr int F12 = 134;
}  // namespace ScanCode

// The WordStar control codes, by the key whose meaning the field editor gives each.
namespace WordStarCode {
inline constexpr int CtrlRight = 2;  // Ctrl+B
inline constexpr int PgDn = 3;       // Ctrl+C
inline constexpr int Right = 4;      // Ctrl+D
inline constexpr int Up = 5;         // Ctrl+E
inline constexpr int PgUp = 18;      // Ctrl+R
inline constexpr int Left = 19;      // Ctrl+S
inline constexpr int Ins = 22;       // Ctrl+V
inline constexpr int CtrlEnd = 23;   // Ctrl+W
inline constexpr int Down = 24;      // Ctrl+X
inline constexpr int CtrlLeft = 26;  // Ctrl+Z
inline constexpr int CtrlHome = 29;  // Ctrl+]
inline constexpr int CtrlPgDn = 30;  // Ctrl+^
inline constexpr int CtrlPgUp = 31;  // Ctrl+_
}  // namespace WordStarCode

}  // namespace kavo
