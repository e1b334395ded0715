/*
 * Turns a KAVO.DAT line into a key and a value, applies that pair to Settings, and goes the other
 * way to list the settings as lines. A line goes through optionLineOf first, which passes only
 * known keys, then applyOptionLine; when that returns false, unknownOptionNotice words the
 * complaint from the same OptionLine. The SwitchOptions table drives all three, and the numeric
 * reminder is handled apart.
 */
#include "settings/option_lines.h"

#include <algorithm>

#include "text/cp437.h"
#include "text/text_helpers.h"

namespace kavo {
namespace {

// The longest value a notice shows, so that it stays within one row of the screen.
constexpr std::size_t NoticeValueCapacity = 20;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view withoutBlanks(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Matches exactly, so the key must already be in upper case; null for the reminder key too, which
// callers test apart.
const SwitchOption* switchOptionOf(std::string_view key) {
  const auto* const found = std::find_if(SwitchOptions.begin(), SwitchOptions.end(),
                                         [&](const SwitchOption& o) { return o.key == key; });
  return found == SwitchOptions.end() ? nullptr : &*found;
}

// The number of days of a RAPPEL= value, one or two digits from 0 to 31.
std::optional<int> reminderDaysOf(std::string_view value) {
  const std::optional<int> days = readDigits(value, 1, 2);
  if (!days || *days > MostReminderDays) return std::nullopt;
  return days;
}

}  // namespace

std::optional<OptionLine> optionLineOf(std::string_view line) {
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  OptionLine option{upperCase(withoutBlanks(line.substr(0, equals))), ""};
  if (!switchOptionOf(option.key) && option.key != ReminderKey) return std::nullopt;
  // More after the first word is allowed, as "PAUSE=OUI, merci" is.
  const std::string_view value = withoutBlanks(line.substr(equals + 1));
  // With no blank left, find_first_of gives npos and min keeps the whole value; "heure = locale
  // merci" gives HEURE and "locale".
  option.value = value.substr(0, std::min(value.size(), value.find_first_of(" \t")));
  return option;
}

bool applyOptionLine(const OptionLine& line, Settings& settings) {
  const std::string value = upperCase(line.value);
  if (line.key == ReminderKey) {
    const std::optional<int> days = reminderDaysOf(value);
    // Unlike a switch, the last line wins: RAPPEL=32 after RAPPEL=5 leaves 0.
    settings.reminderDays = days.value_or(0);
    return days.has_value();
  }
  const SwitchOption* option = switchOptionOf(line.key);
  if (!option) return false;
  if (value == option->on) settings.*option->field = true;
  return value == option->on || value == option->off;
}

std::string unknownOptionNotice(const OptionLine& line) {
  const SwitchOption* option = switchOptionOf(line.key);
  const std::string expected = option ? std::string(option->on) : cp437("0 à 31");
  // The longest case, ALMANACH with a 20-character value, comes to 70 characters.
  return std::string(OptionNoticePrefix) + line.key + "=" + cutTo(line.value, NoticeValueCapacity) +
         " inconnu, " + line.key + "=" + expected + " attendu";
}

std::array<OptionLine, 6> optionValuesOf(const Settings& settings) {
  const auto switchLine = [&](const SwitchOption& o) {
    return OptionLine{std::string(o.key), std::string(settings.*o.field ? o.on : o.off)};
  };
  // The binding needs one name per table entry, so adding a switch stops compilation here until it
  // is placed.
  const auto& [localTime, feasts, isoWeeks, utf8, almanac] = SwitchOptions;
  static_assert(SwitchOptions.back().key == "ALMANACH", "the reminder goes before the almanac");
  return {switchLine(localTime),
          switchLine(feasts),
          switchLine(isoWeeks),
          switchLine(utf8),
          OptionLine{std::string(ReminderKey), std::to_string(settings.reminderDays)},
          switchLine(almanac)};
}

}  // namespace kavo
