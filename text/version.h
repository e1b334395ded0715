// The program's version, written once: the screens, --version, the manual pages and the package
// all take it from here (the build reads KAVO_VERSION from this file).
#pragma once

#include <string_view>

#define KAVO_VERSION "2.00"

namespace kavo {

// "2.00": the version with its two decimals.
inline constexpr std::string_view ProgramVersion = KAVO_VERSION;
// "KAVO V 2.00": the report's upper bar, its set-up hint and the usage banner.
inline constexpr std::string_view VersionText = "KAVO V " KAVO_VERSION;
// "V2.0": the title screen shows the version with one decimal.
inline constexpr std::string_view TitleVersionText =
    std::string_view("V" KAVO_VERSION).substr(0, std::string_view("V" KAVO_VERSION).size() - 1);

}  // namespace kavo
