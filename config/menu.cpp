/*
 * Holds a menu's items, draws them and runs the key loop that picks one. menuAddItem writes each
 * label as it stores it, so the labels stand on screen before menuChoose highlights the starting
 * item. From there menuChoose redraws through menuShowItem just the items that change, and it
 * leaves the menu empty.
 */
#include "config/menu.h"

#include <algorithm>

#include "config/screen_kit.h"
#include "terminal/colours.h"
#include "terminal/console.h"
#include "terminal/key_codes.h"
#include "text/cp437.h"
#include "text/text_helpers.h"

namespace kavo {

void menuReset(Menu& menu) { menu.items.clear(); }

void menuSetDescriptionPosition(Menu& menu, int column, int row) {
  menu.descriptionColumn = column;
  menu.descriptionRow = row;
}

void menuAddItem(Console& con, Menu& menu, int column, int row, const std::string& label,
                 const std::string& description) {
  if (menu.items.size() >= MenuCapacity) return;
  // Cut after the conversion, so the limit counts CP437 characters of one byte each, not UTF-8
  // bytes.
  MenuItem item{column, row, cutTo(cp437(label), MenuTextCapacity),
                cutTo(cp437(description), MenuTextCapacity)};
  gotoXY(con, column, row);
  writeText(con, item.label);
  menu.items.push_back(std::move(item));
}

void menuShowItem(Console& con, const Menu& menu, int index, bool highlighted) {
  // An index of 0 or past the last item makes at() throw std::out_of_range.
  const MenuItem& item = menu.items.at(static_cast<std::size_t>(index - 1));
  setStandardColours(con);
  gotoXY(con, menu.descriptionColumn, menu.descriptionRow);
  if (highlighted) {
    writeText(con, item.description);
    setTextBackground(con, DosColour::Cyan);
  } else {
    writeText(con, std::string(item.description.size(), ' '));
  }
  gotoXY(con, item.column, item.row);
  writeText(con, item.label);
  setStandardColours(con);
}

int menuChoose(Console& con, Menu& menu, int start) {
  const int count = static_cast<int>(menu.items.size());
  if (count == 0) return 0;
  // std::clamp needs a count of at least 1, hence the return above; with 5 items a start of 9
  // becomes 5.
  int current = std::clamp(start, 1, count);
  menuShowItem(con, menu, current, true);
  for (;;) {
    // An extended key's scan code stands in for its 27, so the typed capitals K, H, M, P, G and
    // O, which carry the same codes, act like the keys.
    const int code = readKey(con).code;
    int next = current;
    switch (code) {
      case ScanCode::Left:
      case ScanCode::Up:
        if (current > 1) next = current - 1;
        break;
      case ScanCode::Right:
      case ScanCode::Down:
        if (current < count) next = current + 1;
        break;
      case ScanCode::Home: next = 1; break;
      case ScanCode::End: next = count; break;
      default: break;
    }
    if (next != current) {
      // The old item goes first: both descriptions share one place, so wiping it second would
      // blank the new text.
      menuShowItem(con, menu, current, false);
      menuShowItem(con, menu, next, true);
      current = next;
    }
    if (code == KeyCode::Enter || code == KeyCode::Esc) break;
  }
  // This reads the item, so it must come before the menu is emptied.
  menuShowItem(con, menu, current, false);
  menuReset(menu);
  return current;
}

}  // namespace kavo
