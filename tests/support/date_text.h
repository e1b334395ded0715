// Dates written dd/mm/yyyy in test tables, as the program's Date.
#pragma once

#include <string>
#include <string_view>

#include "calendar/date.h"

namespace kavo::test {

// The date of a "dd/mm/yyyy" text.
inline Date dateOf(std::string_view ddmmyyyy) {
  const auto number = [&](std::size_t at, std::size_t n) {
    return std::stoi(std::string(ddmmyyyy.substr(at, n)));
  };
  return Date{number(6, 4), number(3, 2), number(0, 2)};
}

}  // namespace kavo::test
