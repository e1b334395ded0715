#include "app/options.h"

#include <array>

#include "calendar/date.h"
#include "files/program_end.h"
#include "geo/locator.h"

namespace kavo {
namespace {

enum class OptionName { Date, Place, NoSound, NoPause, Dir, Help, Version };

// The options: name, whether it takes a value, and its line of --help.
struct OptionRow {
  OptionName option;
  std::string_view name;
  bool takesValue;
  std::string_view help;
};

constexpr std::array<OptionRow, 7> Options = {{
    {OptionName::Date, "date", true,
     "  --date=AAAA-MM-JJ  le rapport de ce jour (ou JJ/MM/AAAA), en lignes"},
    {OptionName::Place, "place", true,
     "  --place=LIEU       le lieu : locator (JN18, JN18ET) ou LAT,LONG en degrés"},
    {OptionName::NoSound, "no-sound", false, "  --no-sound         pas d'alarme"},
    {OptionName::NoPause, "no-pause", false, "  --no-pause         fin immédiate, comme PAUSE=NON"},
    {OptionName::Dir, "dir", true,
     "  --dir=DOSSIER      le dossier de KAVO.DAT et du rapport (sinon KAVO_DIR)"},
    {OptionName::Help, "help", false, "  --help             ces lignes"},
    {OptionName::Version, "version", false, "  --version          la version"},
}};

const OptionRow* optionNamed(std::string_view name) {
  for (const OptionRow& row : Options) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

// A run of exactly `digits` decimal digits.
std::optional<int> number(std::string_view text, std::size_t digits) {
  if (text.size() != digits) return std::nullopt;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// A text of the command line in a message, its control characters escaped as in run-time errors.
std::string quoted(std::string_view text) { return "« " + printableText(text) + " »"; }

// Takes the option's value into the command line; a message when the value is not one.
std::optional<std::string> take(CommandLine& line, const OptionRow& row, const std::string& value) {
  switch (row.option) {
    case OptionName::Date:
      line.date = parseReportDay(value);
      if (!line.date) return "kavo: date invalide " + quoted(value);
      break;
    case OptionName::Place: {
      const Coordinates place = parsePlaceText(value);
      if (!place.ok) return "kavo: lieu invalide " + quoted(value);
      line.run.place = Place{place.longitudeEastDeg, place.latitudeDeg};
      break;
    }
    case OptionName::Dir: line.folder = value; break;
    case OptionName::NoSound: line.run.noSound = true; break;
    case OptionName::NoPause: line.run.noPause = true; break;
    case OptionName::Help: line.help = true; break;
    case OptionName::Version: line.version = true; break;
  }
  return std::nullopt;
}

}  // namespace

std::optional<Date> parseReportDay(std::string_view text) {
  std::optional<int> year, month, day;
  if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
    year = number(text.substr(0, 4), 4);
    month = number(text.substr(5, 2), 2);
    day = number(text.substr(8, 2), 2);
  } else if (text.size() == 10 && text[2] == '/' && text[5] == '/') {
    day = number(text.substr(0, 2), 2);
    month = number(text.substr(3, 2), 2);
    year = number(text.substr(6, 4), 4);
  }
  if (!year || !month || !day) return std::nullopt;
  // The years where the program's leap rule is the calendar's: a day outside them is no day.
  if (*year < FirstGregorianYearOfRule || *year > LastGregorianYearOfRule) return std::nullopt;
  if (*month < 1 || *month > 12 || *day < 1 || *day > daysInMonth(*month, *year))
    return std::nullopt;
  return Date{*year, *month, *day};
}

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args) {
  ParsedCommandLine parsed;
  std::size_t i = 0;
  for (; i < args.size() && args[i].starts_with("--"); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") {
      ++i;
      break;
    }
    const std::size_t equals = arg.find('=');
    const std::string name =
        arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
    const OptionRow* row = optionNamed(name);
    if (!row) {
      parsed.error = "kavo: option inconnue " + quoted("--" + name);
      return parsed;
    }
    std::string value;
    if (equals != std::string::npos) {
      if (!row->takesValue) {
        parsed.error = "kavo: l'option " + quoted("--" + name) + " ne prend pas de valeur";
        return parsed;
      }
      value = arg.substr(equals + 1);
    } else if (row->takesValue) {
      if (i + 1 == args.size()) {
        parsed.error = "kavo: l'option " + quoted("--" + name) + " demande une valeur";
        return parsed;
      }
      value = args[++i];
    }
    parsed.error = take(parsed.line, *row, value);
    if (parsed.error) return parsed;
  }
  parsed.line.modeArguments.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
  return parsed;
}

std::string helpText() {
  std::string text;
  for (const OptionRow& row : Options) {
    text += row.help;
    text += '\n';
  }
  return text;
}

}  // namespace kavo
