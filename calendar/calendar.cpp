#include "calendar/calendar.h"

#include "devices/clock.h"

namespace kavo {

std::string padTwoDigits(std::string_view text) {
  std::string s(text.substr(0, 2));
  while (s.size() < 2) s.insert(0, "0");
  return s;
}

std::string currentDateText(Clock& clock) {
  const ClockReading r = clock.now();
  const std::string year = std::to_string(r.year);
  return padTwoDigits(std::to_string(r.day)) + "/" + padTwoDigits(std::to_string(r.month)) + "/" +
         year.substr(2, 2);
}

}  // namespace kavo
