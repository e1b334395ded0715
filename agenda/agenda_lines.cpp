#include "agenda/agenda_lines.h"

#include "calendar/calendar.h"
#include "text/text_helpers.h"

namespace kavo {
namespace {

constexpr std::size_t DateTextLength = 8;
constexpr std::size_t AgendaTextStart = 9;  // 0-based: character 9 (";") is skipped
// The agenda lines count their years from 1900, and so does today when they are compared.
constexpr int AgendaCentury = 1900;

}  // namespace

std::string agendaLine(const AgendaEntry& entry) {
  return twoDigits(entry.day) + "/" + twoDigits(entry.month) + "/" + twoDigits(entry.year2) + ";" +
         entry.text;
}

std::optional<std::string> todaysAgendaLineText(std::string_view line, std::string_view todayDate) {
  if (line.substr(0, DateTextLength) != todayDate) return std::nullopt;
  return line.size() > AgendaTextStart ? std::string(line.substr(AgendaTextStart)) : "";
}

bool isPastAgendaLine(std::string_view line, const Date& today) {
  if (line.size() < 3 || line[2] != '/') return false;
  const Date date{AgendaCentury + textToInteger(characters(line, 6, 2)),
                  textToInteger(characters(line, 3, 2)), textToInteger(characters(line, 0, 2))};
  return dayNumber(date) <
         dayNumber(Date{AgendaCentury + today.year % 100, today.month, today.day});
}

}  // namespace kavo
