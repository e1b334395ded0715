#include "calendar/movable_feasts.h"

#include <cstdint>

#include "calendar/saints.h"

namespace kavo {
namespace {

// How a feast finds its day in a year.
enum class Rule {
  FromEaster,       // `days` from Easter Sunday
  SundayOnOrAfter,  // the first Sunday on or after `day`/`month`
  MothersDay,       // the last Sunday of May, or the Sunday after it when that one is Pentecost
};

// The feasts, in the order in which a day that holds two joins their names, each with the date
// the saint table gives it and the saint of the French civil calendar on that date, which shows
// there in a year when the feast falls elsewhere. With Easter on 16 April (1995) each falls on
// its date of the table. Fete des Peres has no date in the table.
struct FeastRow {
  std::string_view name;
  Rule rule;
  int days;        // FromEaster
  int day, month;  // SundayOnOrAfter
  int tableDay, tableMonth;
  std::string_view tableDateSaint;
};
// clang-format off
constexpr FeastRow Feasts[] = {
//   name                    rule                   days  day month  table date  its saint
    {"Epiphanie",            Rule::SundayOnOrAfter,   0,   2,  1,     8,  1,     "St Lucien"},
    {"Mardi gras",           Rule::FromEaster,      -47,   0,  0,    28,  2,     "St Romain"},
    {"Mercredi des Cendres", Rule::FromEaster,      -46,   0,  0,     1,  3,     "St Aubin"},
    {"Careme",               Rule::FromEaster,      -42,   0,  0,     5,  3,     "Ste Olive"},
    {"les Rameaux",          Rule::FromEaster,       -7,   0,  0,     9,  4,     "St Gautier"},
    {"Vendredi Saint",       Rule::FromEaster,       -2,   0,  0,    14,  4,     "St Maxime"},
    {"PAQUES",               Rule::FromEaster,        0,   0,  0,    16,  4,     "St Benoit-Joseph"},
    {"Lundi de Paques",      Rule::FromEaster,        1,   0,  0,    17,  4,     "St Anicet"},
    {"Jour du Souvenir",     Rule::SundayOnOrAfter,   0,  24,  4,    30,  4,     "St Robert"},
    {"Ascension",            Rule::FromEaster,       39,   0,  0,    25,  5,     "Ste Sophie"},
    {"Fete Jeanne d'Arc",    Rule::SundayOnOrAfter,   0,   8,  5,    14,  5,     "St Matthias"},
    {"Pentecote",            Rule::FromEaster,       49,   0,  0,     4,  6,     "Ste Clotilde"},
    {"Lundi de Pentecote",   Rule::FromEaster,       50,   0,  0,     5,  6,     "St Igor"},
    {"Fete des Meres",       Rule::MothersDay,        0,   0,  0,    28,  5,     "St Germain"},
    {"Fete Dieu",            Rule::FromEaster,       63,   0,  0,    18,  6,     "St Leonce"},
    {"Fete des Peres",       Rule::SundayOnOrAfter,   0,  15,  6,     0,  0,     ""},
    {"AVENT",                Rule::SundayOnOrAfter,   0,  27, 11,     3, 12,     "St Francois-Xavier"},
};

// The seasons by Season, with the date the saint table gives each and that date's saint.
struct SeasonRow {
  std::string_view name;
  int tableDay, tableMonth;
  std::string_view tableDateSaint;
};
constexpr SeasonRow Seasons[] = {
    {"PRINTEMPS", 21,  3, "Ste Clemence"},
    {"ETE",       21,  6, "St Rodolphe"},
    {"AUTOMNE",   23,  9, "St Constant"},
    {"HIVER",     22, 12, "Ste Francoise-Xaviere"},
};
// clang-format on
static_assert(std::size(Seasons) == 4, "one row for each Season");

// The public holidays of fixed date: their names stay, a feast on one joins it.
struct DayMonth {
  int day, month;
};
constexpr DayMonth FixedHolidays[] = {{1, 1},  {1, 5},  {8, 5},   {14, 7},
                                      {15, 8}, {1, 11}, {11, 11}, {25, 12}};
constexpr std::string_view LeapDaySaint = "St Auguste";  // 29 February, which the table lacks
constexpr std::string_view NameSeparator = " - ";

constexpr int DaysInWeek = 7;
constexpr int Sunday = 1;  // weekdayOf
constexpr int PentecostFromEaster = 49;

// The day number of the first Sunday on or after the date.
std::int32_t sundayOnOrAfter(const Date& date) {
  return dayNumber(date) + (DaysInWeek + Sunday - weekdayOf(date)) % DaysInWeek;
}

std::int32_t feastDay(const FeastRow& row, int year, std::int32_t easter) {
  switch (row.rule) {
    case Rule::FromEaster: return easter + row.days;
    case Rule::SundayOnOrAfter: return sundayOnOrAfter({year, row.month, row.day});
    case Rule::MothersDay: {
      const std::int32_t sunday = sundayOnOrAfter({year, 5, 25});
      return sunday == easter + PentecostFromEaster ? sunday + DaysInWeek : sunday;
    }
  }
  return 0;
}

}  // namespace

Date easterSunday(int year) {
  const int a = year % 19;
  const int b = year / 100, c = year % 100;
  const int d = b / 4, e = b % 4;
  const int f = (b + 8) / 25;
  const int g = (b - f + 1) / 3;
  const int h = (19 * a + b - d - g + 15) % 30;
  const int i = c / 4, k = c % 4;
  const int l = (32 + 2 * e + 2 * i - h - k) % 7;
  const int m = (a + 11 * h + 22 * l) / 451;
  const int n = h + l - 7 * m + 114;
  return {year, n / 31, n % 31 + 1};
}

std::vector<std::string_view> movableFeastsOn(const Date& date) {
  const std::int32_t easter = dayNumber(easterSunday(date.year));
  const std::int32_t today = dayNumber(date);
  std::vector<std::string_view> names;
  for (const FeastRow& row : Feasts) {
    if (feastDay(row, date.year, easter) == today) names.push_back(row.name);
  }
  return names;
}

std::optional<std::string> saintOrMovableFeast(const CalendarFacts& facts,
                                               std::optional<Season> seasonBegins) {
  const auto isOn = [&](int day, int month) { return day == facts.day && month == facts.month; };
  std::vector<std::string_view> names = movableFeastsOn({facts.year, facts.month, facts.day});
  if (seasonBegins) names.push_back(Seasons[static_cast<int>(*seasonBegins)].name);
  if (!names.empty()) {
    for (const DayMonth& holiday : FixedHolidays) {
      if (isOn(holiday.day, holiday.month)) names.push_back(saintOfDay(facts).value_or(""));
    }
    std::string joined(names.front());
    for (std::size_t i = 1; i < names.size(); ++i) joined.append(NameSeparator).append(names[i]);
    return joined;
  }
  if (isOn(29, 2)) return std::string(LeapDaySaint);
  for (const FeastRow& row : Feasts) {
    if (isOn(row.tableDay, row.tableMonth)) return std::string(row.tableDateSaint);
  }
  for (const SeasonRow& row : Seasons) {
    if (isOn(row.tableDay, row.tableMonth)) return std::string(row.tableDateSaint);
  }
  if (const auto saint = saintOfDay(facts)) return std::string(*saint);
  return std::nullopt;
}

}  // namespace kavo
