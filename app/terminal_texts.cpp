/*
 * Builds the French text that states the window size needed and the current one.
 */
#include "app/terminal_texts.h"

#include <string_view>

namespace kavo {
namespace {

constexpr char NoBreakSpace[] = "\u00A0";  // binds the words of the notice that stay together

std::string plural(int n, std::string_view word) {
  // The s starts at 2, so 0 and 1 stay singular: 1 gives "1 colonne", 80 gives "80 colonnes".
  return std::to_string(n) + NoBreakSpace + std::string(word) + (n > 1 ? "s" : "");
}

}  // namespace

std::string tooSmallNotice(int neededColumns, int neededRows, int windowColumns, int windowRows) {
  return "Fenêtre trop petite : " + plural(neededColumns, "colonne") + " sur " +
         plural(neededRows, "ligne") + " nécessaires (actuellement " +
         std::to_string(windowColumns) + NoBreakSpace + "×" + NoBreakSpace +
         std::to_string(windowRows) + ").";
}

}  // namespace kavo
