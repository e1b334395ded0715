#include "app/options.h"

#include <array>

#include "calendar/date.h"
#include "daily/day_page.h"
#include "files/program_end.h"
#include "geo/locator.h"
#include "text/text_helpers.h"

namespace kavo {
namespace {

enum class OptionName { Date, Days, Place, NoSound, NoPause, Dir, Agenda, Help, Version };

// Whether an option takes a value: none, one (--name=value or --name value), or one that may
// be left out (only --name=value).
enum class Value { None, Needed, Optional };

// The options: name, the value it takes, and its line of --help.
struct OptionRow {
  OptionName option;
  std::string_view name;
  Value value;
  std::string_view help;
};

// clang-format off
constexpr std::array<OptionRow, 9> Options = {{
    {OptionName::Date, "date", Value::Needed,
     "  --date=AAAA-MM-JJ  le rapport de ce jour (ou JJ/MM/AAAA), en lignes"},
    {OptionName::Days, "jours", Value::Needed,
     "  --jours=N          N jours (1 à 366) à partir de ce jour, une ligne chacun"},
    {OptionName::Place, "place", Value::Needed,
     "  --place=LIEU       le lieu : locator (JN18, JN18ET) ou LAT,LONG en degrés"},
    {OptionName::NoSound, "no-sound", Value::None, "  --no-sound         pas d'alarme"},
    {OptionName::NoPause, "no-pause", Value::None,
     "  --no-pause         fin immédiate, comme PAUSE=NON"},
    {OptionName::Dir, "dir", Value::Needed,
     "  --dir=DOSSIER      le dossier de KAVO.DAT et du rapport (sinon KAVO_DIR)"},
    {OptionName::Agenda, "agenda", Value::Optional,
     "  --agenda[=JOURS]   les événements des 31 jours (ou JOURS) à venir, en lignes"},
    {OptionName::Help, "help", Value::None, "  --help             ces lignes"},
    {OptionName::Version, "version", Value::None, "  --version          la version"},
}};
// clang-format on

// The days of --agenda without a value.
constexpr int AgendaDaysByDefault = 31;

// The match is exact, so case counts and abbreviations are unknown; the pointer leads into the
// constant table and stays valid.
const OptionRow* optionNamed(std::string_view name) {
  for (const OptionRow& row : Options) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

// A text of the command line in a message, its control characters escaped as in run-time errors.
std::string quoted(std::string_view text) { return "« " + printableText(text) + " »"; }

// The value of --jours and --agenda: a number of days from 1 to 366 in at most three digits.
std::optional<int> daysValue(std::string_view value) {
  const std::optional<int> days = readDigits(value, 1, 3);
  if (!days || *days < 1 || *days > MostDaysOfPage) return std::nullopt;
  return days;
}

// Takes the option's value, or its absence, into the command line; a message when the value is
// not one.
std::optional<std::string> take(CommandLine& line, const OptionRow& row,
                                const std::optional<std::string>& given) {
  const std::string value = given.value_or("");
  switch (row.option) {
    case OptionName::Date:
      line.date = parseReportDay(value);
      if (!line.date) return "kavo: date invalide " + quoted(value);
      break;
    case OptionName::Days:
      line.days = daysValue(value);
      if (!line.days) return "kavo: nombre de jours invalide " + quoted(value);
      break;
    case OptionName::Place: {
      line.run.place = parsePlaceText(value);
      if (!line.run.place) return "kavo: lieu invalide " + quoted(value);
      break;
    }
    case OptionName::Dir: line.folder = value; break;
    case OptionName::Agenda: {
      if (!given) {
        line.agendaDays = AgendaDaysByDefault;
        break;
      }
      line.agendaDays = daysValue(value);
      if (!line.agendaDays) return "kavo: nombre de jours invalide " + quoted(value);
      break;
    }
    case OptionName::NoSound: line.run.noSound = true; break;
    case OptionName::NoPause: line.run.noPause = true; break;
    case OptionName::Help: line.help = true; break;
    case OptionName::Version: line.version = true; break;
  }
  return std::nullopt;
}

}  // namespace

std::optional<Date> parseReportDay(std::string_view text) {
  // Three parts between two separators of one kind: the year of four digits, the month and the
  // day of one or two.
  const char separator = text.find('-') != std::string_view::npos ? '-' : '/';
  const std::size_t first = text.find(separator);
  const std::size_t second = text.find(separator, first == std::string_view::npos ? 0 : first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const std::string_view parts[] = {
      text.substr(0, first), text.substr(first + 1, second - first - 1), text.substr(second + 1)};
  const bool yearFirst = separator == '-';
  const std::optional<int> year = readDigits(parts[yearFirst ? 0 : 2], 4, 4);
  const std::optional<int> month = readDigits(parts[1], 1, 2);
  const std::optional<int> day = readDigits(parts[yearFirst ? 2 : 0], 1, 2);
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
    std::optional<std::string> value;  // none for a switch, or an optional value left out
    if (equals != std::string::npos) {
      if (row->value == Value::None) {
        parsed.error = "kavo: l'option " + quoted("--" + name) + " ne prend pas de valeur";
        return parsed;
      }
      value = arg.substr(equals + 1);
    } else if (row->value == Value::Needed) {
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
  std::string text =
      "Usage : kavo [OPTION]... [/CONFIG | /SETUP]\n"
      "Sans argument, le rapport du jour (saint, semaine, lever et coucher de la Lune\n"
      "et du Soleil, agenda), écrit aussi dans le fichier de rapport.\n"
      "  /CONFIG, /SETUP    la configuration : réglages, lieu, agenda, aide, options\n";
  for (const OptionRow& row : Options) {
    text += row.help;
    text += '\n';
  }
  text +=
      "Les réglages et l'agenda sont dans KAVO.DAT, dans le dossier de --dir, sinon\n"
      "de la variable KAVO_DIR, sinon dans le dossier courant.\n"
      "Les heures sont en temps universel (GMT), sauf avec la ligne HEURE=LOCALE de\n"
      "KAVO.DAT : kavo /CONFIG, menu OPTIONS, question HEURE LOCALE.\n";
  return text;
}

}  // namespace kavo
