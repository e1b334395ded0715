/*
 * Compares the whole notice for a window that is too small, so a changed word, accent or space
 * fails.
 */
#include "app/terminal_texts.h"

#include <gtest/gtest.h>

namespace kavo {
namespace {

TEST(TerminalTexts, theNoticeNamesTheSizesWithNoBreakSpaces) {
  EXPECT_EQ(tooSmallNotice(80, 25, 80, 24),
            "Fenêtre trop petite : 80\u00A0colonnes sur 25\u00A0lignes nécessaires "
            "(actuellement 80\u00A0×\u00A024).");
  // Only the nouns follow their counts; nécessaires stays plural.
  EXPECT_EQ(tooSmallNotice(1, 1, 0, 0),
            "Fenêtre trop petite : 1\u00A0colonne sur 1\u00A0ligne nécessaires (actuellement "
            "0\u00A0×\u00A00).")
      << "one column, one row: singular";
}

}  // namespace
}  // namespace kavo
