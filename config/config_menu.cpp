#include "config/config_menu.h"

#include "devices/devices.h"

namespace kavo {

void runConfiguration(Devices&) {}

}  // namespace kavo
