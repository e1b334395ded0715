// The steps of reading KAVO.DAT's options, apart from its interface so that tests and fuzzers
// reach them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text/text_helpers.h"

namespace kavo::detail {

// The coordinates are read by the program's one reader of reals, text/'s.
using kavo::readReal;
using kavo::RealReading;

// The value of a LONG= or LAT= line (the rest after the key): cut to 12 characters, trimmed,
// a decimal comma read as a point, then read by readReal.
RealReading readCoordinate(std::string_view value);

}  // namespace kavo::detail
