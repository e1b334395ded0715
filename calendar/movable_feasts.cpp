#include "calendar/movable_feasts.h"

#include <iterator>

#include "calendar/saints.h"

namespace kavo {
namespace {

// The feasts in days from Easter Sunday, in the order in which the later one wins a shared day.
// With Easter on 16 April (1995) each falls on its date of the saint table.
struct FeastRow {
  int daysFromEaster;
  std::string_view name;
};
constexpr FeastRow EasterFeasts[] = {
    {-47, "Mardi gras"},    {-46, "Mercredi des Cendres"},
    {-42, "Careme"},        {-7, "les Rameaux"},
    {-2, "Vendredi Saint"}, {0, "PAQUES"},
    {1, "Lundi de Paques"}, {39, "Ascension"},
    {49, "Pentecote"},      {50, "Lundi de Pentecote"},
    {63, "Fete Dieu"},
};
constexpr std::string_view MothersDay = "Fete des Meres";  // the last row: it wins over Fete Dieu
constexpr int PentecostFromEaster = 49;

// The saints of the French calendar on the dates that the saint table gives to the feasts, and
// the leap day's, which the table has none for.
struct DateSaint {
  int day;
  int month;
  std::string_view name;
};
constexpr DateSaint VacatedDateSaints[] = {
    {28, 2, "St Romain"},  {1, 3, "St Aubin"},          {5, 3, "Ste Olive"},  {9, 4, "St Gautier"},
    {14, 4, "St Maxime"},  {16, 4, "St Benoit-Joseph"}, {17, 4, "St Anicet"}, {25, 5, "Ste Sophie"},
    {28, 5, "St Germain"}, {4, 6, "Ste Clotilde"},      {5, 6, "St Igor"},    {18, 6, "St Leonce"},
};
static_assert(std::size(VacatedDateSaints) == std::size(EasterFeasts) + 1,
              "one saint for each feast's date in the table, Fete des Meres's included");
constexpr DateSaint LeapDaySaint = {29, 2, "St Auguste"};

constexpr int DaysInWeek = 7;
constexpr int Sunday = 1;  // weekdayOf

// The day number of the last Sunday of May, or of the Sunday after it when that one is
// Pentecost.
std::int32_t mothersDay(int year, std::int32_t easter) {
  const Date lastOfMay{year, 5, 31};
  const std::int32_t sunday = dayNumber(lastOfMay) - (weekdayOf(lastOfMay) - Sunday);
  return sunday == easter + PentecostFromEaster ? sunday + DaysInWeek : sunday;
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

std::optional<std::string_view> movableFeastOn(const Date& date) {
  const std::int32_t e = dayNumber(easterSunday(date.year));
  const std::int32_t today = dayNumber(date);
  if (today == mothersDay(date.year, e)) return MothersDay;
  std::optional<std::string_view> feast;
  for (const FeastRow& row : EasterFeasts) {
    if (today == e + row.daysFromEaster) feast = row.name;
  }
  return feast;
}

std::optional<std::string_view> saintOrMovableFeast(const CalendarFacts& facts) {
  if (const auto feast = movableFeastOn(Date{facts.year, facts.month, facts.day})) return feast;
  const auto isDate = [&](const DateSaint& s) {
    return s.day == facts.day && s.month == facts.month;
  };
  if (isDate(LeapDaySaint)) return LeapDaySaint.name;
  for (const DateSaint& s : VacatedDateSaints) {
    if (isDate(s)) return s.name;
  }
  return saintOfDay(facts);
}

}  // namespace kavo
