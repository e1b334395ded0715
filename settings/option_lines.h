// The option lines of today's systems in KAVO.DAT (HEURE=, FETES=, SEMAINE=, CODAGE=, RAPPEL=,
// ALMANACH=): their keys and the values they take, one table for the reader, the changes and the
// options screen. Unlike the older options they are read with blanks (spaces and tabs) around the
// key, the "=" and the value, and a value the program does not know is named.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "settings/settings.h"

namespace kavo {

// An option that is off or on: its key, the word that turns it on and the word the options
// screen writes for off (both known, so neither is named as unknown).
struct SwitchOption {
  std::string_view key;
  std::string_view on;
  std::string_view off;
  bool Settings::*field;
};

// clang-format off
// key          on          off       Settings field
inline constexpr std::array<SwitchOption, 5> SwitchOptions{{
    {"HEURE",    "LOCALE",  "UT",     &Settings::localTime},
    {"FETES",    "MOBILES", "FIXES",  &Settings::movableFeasts},
    {"SEMAINE",  "ISO",     "KAVO",   &Settings::isoWeeks},
    {"CODAGE",   "UTF8",    "CP437",  &Settings::utf8Report},
    {"ALMANACH", "OUI",     "NON",    &Settings::almanac},
}};
// clang-format on

// The key of the agenda reminder, a number of days from 0 (none) to MostReminderDays.
inline constexpr std::string_view ReminderKey = "RAPPEL";
inline constexpr int MostReminderDays = 31;

// How the notice of a value not known begins.
inline constexpr std::string_view OptionNoticePrefix = "KAVO.DAT : ";

// A line of one of these keys: the key in upper case and the value's first word as written.
struct OptionLine {
  std::string key;
  std::string value;
};

// The key and value of a line of one of the six keys, blanks around them read past; nothing for
// any other line.
std::optional<OptionLine> optionLineOf(std::string_view line);
// Sets the option of the line in settings; false, and nothing set, for a value it does not know.
// An off word leaves the option as it is (an option counts wherever it is turned on); a RAPPEL=
// value it does not know is none.
bool applyOptionLine(const OptionLine& line, Settings& settings);
// The notice naming a value it does not know, as CP437 text of at most 80 characters:
// "KAVO.DAT : HEURE=LOCAL inconnu, HEURE=LOCALE attendu".
std::string unknownOptionNotice(const OptionLine& line);
// The six options as settings holds them, each its key and the value written for it, in the
// order of the options screen: HEURE, FETES, SEMAINE, CODAGE, RAPPEL, ALMANACH.
std::array<OptionLine, 6> optionValuesOf(const Settings& settings);

}  // namespace kavo
