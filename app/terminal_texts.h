// The texts of the program that the terminal session shows on its own, handed to it through
// its options (TerminalOptions).
#pragma once

#include <string>

namespace kavo {

// "Fenêtre trop petite : 80 colonnes sur 25 lignes nécessaires (actuellement 80 × 24)." in UTF-8,
// with no-break spaces where a line must not break (after a number, around the ×).
std::string tooSmallNotice(int neededColumns, int neededRows, int windowColumns, int windowRows);

}  // namespace kavo
