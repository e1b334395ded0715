/*
 * Words the report's dates, agenda lines and day count from calendar facts and agenda events. The
 * name tables are converted by cp437 at each lookup, and the date header and coming event lines
 * build on those lookups.
 */
#include "daily/report_texts.h"

#include <array>

#include "text/cp437.h"
#include "text/text_helpers.h"

namespace kavo::texts {
namespace {

// Indexed by CalendarFacts.weekday - 1 (1 = Sunday).
constexpr std::array<std::string_view, 7> DayNames = {
    "Dimanche", "Lundi", "Mardi", "Mercredi", "Jeudi", "Vendredi", "Samedi",
};

// Indexed by month - 1; "Aout" is written without its accent.
constexpr std::array<std::string_view, 12> MonthNames = {
    "Janvier", "Février", "Mars",      "Avril",   "Mai",      "Juin",
    "Juillet", "Aout",    "Septembre", "Octobre", "Novembre", "Décembre",
};

}  // namespace

std::string reportAgendaText(const std::vector<std::string>& agendaTexts) {
  std::string joined;
  for (std::size_t i = 0; i < agendaTexts.size(); ++i) {
    if (i > 0) joined += " / ";
    joined += controlsMarked(agendaTexts[i]);  // the file is sent on to terminals
  }
  // Cut after joining, so separators count: texts of 200 and 100 characters make 303, and the
  // second keeps 52.
  if (joined.size() > ShortTextCapacity) joined.resize(ShortTextCapacity);
  return joined;
}

std::string comingEventText(const AgendaEvent& event, const Date& today) {
  // Day numbers, not days of the month, so that 1 February follows 31 January.
  const std::string day =
      dayNumber(event.date) == dayNumber(today) + 1
          ? std::string(Tomorrow)
          : dayName(weekdayOf(event.date)) + " " + std::to_string(event.date.day);
  return day + " : " + event.text;
}

std::string dayName(int weekday) {
  // Checked before the subtraction: weekday 0 would index before the table.
  if (weekday < 1 || weekday > static_cast<int>(DayNames.size())) return "";
  return cp437(DayNames[weekday - 1]);
}

std::string monthName(int month) {
  if (month < 1 || month > static_cast<int>(MonthNames.size())) return "";
  return cp437(MonthNames[month - 1]);
}

std::string dateHeaderText(const CalendarFacts& facts) {
  return " " + dayName(facts.weekday) + " " + twoDigits(facts.day) + " " + monthName(facts.month) +
         " " + std::to_string(facts.year) + " ";
}

std::string ordinalText(int dayOfYear) {
  // Converted, both forms take 20 bytes; in UTF-8 the accents would make 21 and 22.
  return cp437(dayOfYear == 1 ? " ier jour de l'année" : " ème jour de l'année");
}

}  // namespace kavo::texts
