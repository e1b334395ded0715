/*
 * Turns one day's almanac into French lines of text and writes them on the console. almanacLines
 * has a helper each for the Moon, the day's length and twilight, which give a line on every day,
 * and adds the season and the clock changes when there are any. The pieces are joined as UTF-8 and
 * converted together at the end. showAlmanacLines takes finished lines, so a caller can shorten
 * the list in between.
 */
#include "daily/almanac_lines.h"

#include <cmath>
#include <optional>
#include <string_view>

#include "daily/internal.h"
#include "terminal/console.h"
#include "text/cp437.h"

namespace kavo {
namespace {

constexpr int MinutesPerDay = 1440;

// The French texts, UTF-8.
constexpr std::string_view MoonLabel = "Lune : ";
// Indexed by the number of the phase's enumerator, so the order here must stay that of the enum.
constexpr std::string_view PhaseNames[] = {"Nouvelle lune", "Premier quartier", "Pleine lune",
                                           "Dernier quartier"};
constexpr std::string_view At = " à ";
constexpr std::string_view Waxing = "croissante";
constexpr std::string_view Waning = "décroissante";
constexpr std::string_view LitAt = ", éclairée à ";
constexpr std::string_view DayLabel = "Jour : ";
constexpr std::string_view AllDay = "Jour : 24 h";
constexpr std::string_view PolarNight = "Nuit polaire";
constexpr std::string_view MoreThanYesterday = " min de plus qu'hier";
constexpr std::string_view LessThanYesterday = " min de moins qu'hier";
constexpr std::string_view SameAsYesterday = ", autant qu'hier";
constexpr std::string_view Dawn = "Aube ";
constexpr std::string_view Dusk = ", crépuscule ";
constexpr std::string_view Missing = "-----";
constexpr std::string_view SeasonNames[] = {"Printemps", "Été", "Automne", "Hiver"};
constexpr std::string_view ClockChangeLabel = "Changement d'heure à ";
constexpr std::string_view Then = " puis ";

// H:MM of clock hours, to the minute.
std::string clockText(double hours) {
  const std::string text = detail::formatEventTime(hours).reportText;
  return text.substr(text.find_first_not_of(' '));
}

// The minute of the clock the report shows for the hour, rounded as formatEventTime rounds it.
int shownMinute(double hours) { return static_cast<int>(std::trunc(hours * 60 + 0.5)); }

// The day's length in minutes by the report's times, set after rise or on the next day's
// clock; nothing without both.
std::optional<int> dayMinutes(const RiseSet& sun) {
  if (!sun.rise || !sun.set) return std::nullopt;
  // Subtracting rounded minutes keeps the length in step with the times shown: 6.508 h and 18.492
  // h become 390 and 1110, so 720, where the exact difference would round to 719.
  const int length = shownMinute(*sun.set) - shownMinute(*sun.rise);
  // A rise at 2:00 and a set at 0:10 give 10 - 120 = -110, and 1440 more makes 1330, or 22 h 10
  // min.
  return length < 0 ? length + MinutesPerDay : length;
}

std::string moonLine(const DayAlmanac& a) {
  std::string line(MoonLabel);
  if (a.phase) {
    return line.append(PhaseNames[static_cast<int>(a.phase->phase)])
        .append(At)
        .append(clockText(a.phase->clockHours));
  }
  // Rounded to the nearest whole percent: 0.996 gives 100, so 100 % can stand on a day without a
  // phase.
  const int percent = static_cast<int>(std::trunc(a.noonLight.illuminatedFraction * 100 + 0.5));
  return line.append(a.noonLight.waxing ? Waxing : Waning)
      .append(LitAt)
      .append(std::to_string(percent))
      .append(" %");
}

std::string dayLengthLine(const DayAlmanac& a) {
  // With neither event the Sun stays on one side of the horizon all day, and its place at the
  // start decides; with just one, dashes stand for the length.
  if (!a.sun.rise && !a.sun.set) return std::string(a.sun.aboveAtStart ? AllDay : PolarNight);
  const std::optional<int> length = dayMinutes(a.sun);
  std::string line(DayLabel);
  if (!length) return line.append(Missing);
  line.append(std::to_string(*length / 60))
      .append(" h ")
      .append(std::to_string(*length % 60))
      .append(" min");
  const std::optional<int> before = dayMinutes(a.sunDayBefore);
  if (!before) return line;
  // 725 minutes after 728 give -3; the words carry the direction, so the number is written without
  // its sign.
  const int change = *length - *before;
  if (change == 0) return line.append(SameAsYesterday);
  return line.append(", ")
      .append(std::to_string(change > 0 ? change : -change))
      .append(change > 0 ? MoreThanYesterday : LessThanYesterday);
}

std::string twilightLine(const DayAlmanac& a) {
  const auto event = [](const std::optional<double>& hours) {
    return hours ? clockText(*hours) : std::string(Missing);
  };
  return std::string(Dawn)
      .append(event(a.twilight.rise))
      .append(Dusk)
      .append(event(a.twilight.set));
}

}  // namespace

std::vector<std::string> almanacLines(const DayAlmanac& almanac) {
  // The order matters when rows are short: almanacLinesShown cuts from the end, so the clock
  // changes go first.
  std::vector<std::string> lines = {moonLine(almanac), dayLengthLine(almanac),
                                    twilightLine(almanac)};
  if (almanac.season) {
    lines.push_back(std::string(SeasonNames[static_cast<int>(almanac.season->season)])
                        .append(At)
                        .append(clockText(almanac.season->clockHours)));
  }
  for (const ClockChange& c : almanac.clockChanges) {
    lines.push_back(std::string(ClockChangeLabel)
                        .append(clockText(c.clockHours))
                        .append(" : ")
                        .append(c.zoneBefore)
                        .append(Then)
                        .append(c.zoneAfter));
  }
  for (std::string& line : lines) line = cp437(line);
  return lines;
}

// Rows are not checked against the screen's height here; the caller passes lines already cut to
// fit.
void showAlmanacLines(Console& con, const std::vector<std::string>& lines, int firstRow,
                      const ScreenColours& colours) {
  setTextColour(con, colours.textForeground);
  setTextBackground(con, colours.background);
  int row = firstRow;
  for (const std::string& line : lines) writeAt(con, AlmanacColumn, row++, line);
}

}  // namespace kavo
