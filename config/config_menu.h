// The configuration mode: title screen, main menu and what the screens share (colours, the
// screen header, the closing key prompt, the working values kept between visits).
#pragma once

#include <cstdint>
#include <string>

#include "config/form.h"

namespace kavo {

struct Devices;

struct ConfigState {
  std::int16_t longitudeDegrees = 0;
  std::int16_t longitudeMinutes = 0;
  std::int16_t latitudeDegrees = 0;
  std::int16_t latitudeMinutes = 0;
  std::int16_t agendaDay = 0;
  std::int16_t agendaMonth = 0;
  std::int16_t agendaYear = 0;
  FormState form;  // the toolkit's form, insert mode and last key for the whole run
};

// The whole configuration mode; returns when QUITTER is chosen.
void runConfiguration(Devices& dev);
// Yellow on black in a colour text mode, white on black otherwise.
void setStandardColours(Devices& dev);
// The header frame, optional lower box, title and subtitle (subtitle in UTF-8).
void drawScreenHeader(Devices& dev, const std::string& subtitle, bool withLowerBox);
// Blinking yellow prompt at (29, 24), one key code, screen cleared, foreground yellow.
void waitKeyPrompt(Devices& dev, const std::string& text);

}  // namespace kavo
