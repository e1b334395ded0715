#include "config/coordinates_screen.h"

namespace kavo {

void runCoordinatesScreen(Devices&, ConfigState&) {}

}  // namespace kavo
