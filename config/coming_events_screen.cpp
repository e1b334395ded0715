#include "config/coming_events_screen.h"

#include <algorithm>
#include <string>
#include <vector>

#include "calendar/calendar.h"
#include "config/screen_kit.h"
#include "devices/devices.h"
#include "settings/settings_file.h"
#include "settings/settings_reader.h"
#include "terminal/console.h"
#include "terminal/cursor.h"
#include "terminal/key_codes.h"
#include "text/text_helpers.h"

namespace kavo {
namespace {

using namespace ConfigLayout;

// The list on rows 6 to 17 inside the frames, one event a row: its day, two blanks, its text.
constexpr int FirstListRow = 6;
constexpr int ListRows = 12;
constexpr std::size_t ListWidth = 73;  // columns 5 to 77

// "05/03/2027  texte", cut to the list's width and filled with blanks to it.
std::string listRow(const ComingAgendaLine& event) {
  const Date& d = event.date;
  std::string row = twoDigits(d.day) + "/" + twoDigits(d.month) + "/" + std::to_string(d.year) +
                    "  " + event.text;
  row.resize(ListWidth, ' ');
  return row;
}

// The page of the list that holds the chosen event, the chosen one on cyan.
void drawList(Console& con, const std::vector<ComingAgendaLine>& events, std::size_t chosen) {
  const std::size_t first = chosen / ListRows * ListRows;
  for (int i = 0; i < ListRows; ++i) {
    const std::size_t at = first + static_cast<std::size_t>(i);
    setTextBackground(con, at == chosen ? DosColour::Cyan : DosColour::Black);
    writeAt(con, LabelColumn, FirstListRow + i,
            at < events.size() ? listRow(events[at]) : std::string(ListWidth, ' '));
  }
  setTextBackground(con, DosColour::Black);
}

// The two hint rows, each written over the whole width of the box.
void showHints(Console& con, std::string_view first, std::string_view second) {
  constexpr std::size_t HintWidth = 63;  // columns 15 to 77
  writeUtf8At(con, HintColumn, FirstHintRow, std::string(HintWidth, ' '));
  writeUtf8At(con, HintColumn, SecondHintRow, std::string(HintWidth, ' '));
  writeUtf8At(con, HintColumn, FirstHintRow, first);
  writeUtf8At(con, HintColumn, SecondHintRow, second);
}

// Asks whether the chosen event goes: O or o deletes it; any other key keeps it.
bool confirmed(Console& con) {
  showHints(con, "Effacer cet événement ? (O/N)", "");
  const Key key = readKey(con);
  return !key.extended && (key.code == 'O' || key.code == 'o');
}

}  // namespace

void runComingEventsScreen(Devices& dev, const Folder& folder, ConfigState&) {
  Console& con = dev.console;
  setTextColour(con, DosColour::Yellow);
  setTextBackground(con, DosColour::Black);
  hideCursor(con);
  drawScreenHeader(con, "Liste des événements à venir.", true);
  const auto today = [&dev] {
    const ClockReading now = dev.clock.now();
    return Date{now.year, now.month, now.day};
  };
  std::vector<ComingAgendaLine> events = readComingAgendaLines(folder, today());
  std::size_t chosen = 0;
  bool fileChanged = false;  // the chosen line was gone: the list read anew says so once
  constexpr std::string_view FileChanged = "KAVO.DAT a changé : la liste est relue.";
  for (;;) {
    if (events.empty()) {
      drawList(con, events, 0);
      if (fileChanged) showHints(con, FileChanged, "Aucun événement à venir.");
      else showHints(con, "Aucun événement à venir.", "");
      waitKeyPrompt(con, "Appuyez une touche ... ");
      return;
    }
    chosen = std::min(chosen, events.size() - 1);
    drawList(con, events, chosen);
    showHints(con, fileChanged ? FileChanged : "Flèches : choisir, Suppr ou Entrée : effacer.",
              "Echap : retour au menu.");
    fileChanged = false;
    const Key key = readKey(con);
    const std::size_t last = events.size() - 1;
    if (key.extended) {
      switch (key.code) {
        case ScanCode::Up: chosen -= chosen > 0 ? 1 : 0; break;
        case ScanCode::Down: chosen += chosen < last ? 1 : 0; break;
        case ScanCode::PgUp: chosen -= std::min<std::size_t>(chosen, ListRows); break;
        case ScanCode::PgDn: chosen = std::min(chosen + ListRows, last); break;
        case ScanCode::Home: chosen = 0; break;
        case ScanCode::End: chosen = last; break;
        default: break;
      }
      if (key.code != ScanCode::Del) continue;
    } else if (key.code == KeyCode::Esc) {
      clearScreen(con);
      return;
    } else if (key.code != KeyCode::Enter) {
      continue;
    }
    if (confirmed(con))
      fileChanged = !deleteAgendaLine(folder, events[chosen], lockWaitShownOn(dev));
    // Read anew: what is shown is what the file holds.
    events = readComingAgendaLines(folder, today());
  }
}

}  // namespace kavo
