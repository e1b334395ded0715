#include "config/agenda_screen.h"

namespace kavo {

void runAgendaEntryScreen(Devices&, ConfigState&) {}

}  // namespace kavo
