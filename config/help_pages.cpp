#include "config/help_pages.h"

namespace kavo {

void showHelpPages(Devices&, ConfigState&) {}

}  // namespace kavo
