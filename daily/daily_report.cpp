#include "daily/daily_report.h"

#include <algorithm>
#include <array>

#include "terminal/console.h"
#include "text/cp437.h"
#include "settings/settings_file.h"
#include "files/file_replacement.h"
#include "files/program_end.h"

namespace kavo {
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

constexpr int BarLineLength = 79;
constexpr std::uint8_t BoxHorizontal = 0xC4;  // "─" in code page 437

// Screen places, (column, row).
constexpr int BarRowTop = 2;
constexpr int BarRowBottom = 12;
constexpr int ClockColumn = 35;
constexpr int VersionColumn = 68;
constexpr int SaintRow = 4;
constexpr int CentreColumn = 40;
constexpr int HintColumn = 2, HintRow = 17;
constexpr int BodyNamesColumn = 52, BodyNamesRow = 6;
constexpr int WeekColumn = 5, WeekRow = 7;
constexpr int DayOfYearColumn = 5, DayOfYearRow = 8;
constexpr int HeadingsColumn = 48, HeadingsRow = 7;
constexpr int TimesColumn = 44, TimesRow = 8;
constexpr int CaptionColumn = HeadingsColumn, CaptionRow = 9;  // under the times in local time
constexpr int WarningColumn = 3, WarningRow = 13;

// Report file: the texts of lines 2 and 4 start after this many blanks.
constexpr std::size_t FileIndent = 29;
// Line 8: the times' label ("GMT", or the local zone's name) and the blanks after it, up to
// the day of the year.
constexpr std::string_view UtLabel = "GMT";
constexpr std::size_t LabelWidth = 18;

// Writes the text on the row, centred on column 40 by the report's rule.
void writeCentred(Console& con, int row, std::string_view cp437Text) {
  writeAt(con, CentreColumn - static_cast<int>(cp437Text.size() / 2), row, cp437Text);
}

}  // namespace

std::string dayName(int weekday) {
  if (weekday < 1 || weekday > static_cast<int>(DayNames.size())) return "";
  return cp437(DayNames[weekday - 1]);
}

std::string monthName(int month) {
  if (month < 1 || month > static_cast<int>(MonthNames.size())) return "";
  return cp437(MonthNames[month - 1]);
}

std::string dateHeaderText(const CalendarFacts& facts, std::string_view todayDate) {
  return " " + dayName(facts.weekday) + " " + std::string(todayDate.substr(0, 2)) + " " +
         monthName(facts.month) + " " + std::to_string(facts.year) + " ";
}

std::string ordinalText(int dayOfYear) {
  return cp437(dayOfYear == 1 ? " ier jour de l'année" : " ème jour de l'année");
}

std::string barLine(bool forScreen) {
  std::string line(BarLineLength, static_cast<char>(BoxHorizontal));
  if (forScreen) line += '-';
  return line;
}

void showDailyReportBars(Console& con, const DailyState& state, const CalendarFacts& facts,
                         std::string_view timeText) {
  const ScreenColours& c = state.colours;
  clearScreen(con);
  setTextColour(con, c.textForeground);
  setTextBackground(con, c.barBackground);
  writeLine(con);
  writeText(con, barLine(true));
  writeCentred(con, BarRowTop, dateHeaderText(facts, state.todayDate));
  writeAt(con, 1, BarRowBottom, barLine(true));
  writeAt(con, ClockColumn, BarRowBottom, " " + std::string(timeText) + " ");
  setTextColour(con, c.versionForeground);
  writeAt(con, VersionColumn, BarRowTop, VersionText);
  setTextBackground(con, c.background);
  con.rowsKeptAtEnd = BarRowBottom;
}

void showDailyReportBody(Console& con, const DailyState& state, const CalendarFacts& facts) {
  setTextColour(con, state.colours.textForeground);
  if (!state.settingsFileFound) {
    writeAt(con, HintColumn, HintRow,
            cp437("Lancez \"KAVO /SETUP\" pour configurer les différents paramètres de ") +
                std::string(VersionText));
    writeLine(con);
  }
  writeAt(con, BodyNamesColumn, BodyNamesRow, "LUNE             SOLEIL");
  writeAt(con, WeekColumn, WeekRow, "Semaine " + std::to_string(facts.weekNumber));
  writeAt(con, DayOfYearColumn, DayOfYearRow,
          std::to_string(facts.dayOfYear) + ordinalText(facts.dayOfYear));
  writeAt(con, HeadingsColumn, HeadingsRow, "Lever/Coucher     Lever/Coucher");
  writeAt(con, TimesColumn, TimesRow, state.riseSet.screenFields);
  if (!state.zoneAbbreviation.empty()) {
    writeAt(con, CaptionColumn, CaptionRow, "heure locale " + state.zoneAbbreviation);
  }
  writeCentred(con, SaintRow, state.saintText);
  writeLine(con);
}

std::vector<std::string> reportFileLines(const DailyState& state, const CalendarFacts& facts) {
  const std::string indent(FileIndent, ' ');
  const std::string header = dateHeaderText(facts, state.todayDate);
  const RiseSetTexts& t = state.riseSet.texts;
  std::string label(state.zoneAbbreviation.empty() ? UtLabel : state.zoneAbbreviation);
  label.resize(std::max(LabelWidth, label.size() + 1), ' ');
  return {
      barLine(false),
      indent + header.substr(1, header.size() - 2),
      barLine(false),
      indent + state.saintText,
      "",
      "      Lune:             Soleil:",
      "  LEVER/COUCHER      LEVER/COUCHER                   Semaine " +
          std::to_string(facts.weekNumber),
      "  " + t[0] + "   " + t[1] + "     " + t[2] + "   " + t[3] + "  " + label +
          std::to_string(facts.dayOfYear) + ordinalText(facts.dayOfYear),
      "",
      "      " + state.todaysAgendaText,
      barLine(false),
  };
}

void writeReportFile(const Folder& folder, const DailyState& state, const CalendarFacts& facts) {
  const std::string& name = state.settings.reportFile;
  if (name.empty()) return;
  // The report would wipe the options and the agenda, or their backup.
  if (isSettingsFileName(folder, name)) throw RuntimeError{DosError::AccessDenied, name};
  std::vector<std::string> lines = reportFileLines(state, facts);
  if (!state.settings.utf8Report) {
    writeTextFile(folder, name, lines);
    return;
  }
  // The same characters for today's systems: UTF-8, lines ended by LF, no byte order mark.
  for (std::string& line : lines) line = cp437TextToUtf8(line);
  writeTextFile(folder, name, lines, LineEnd::Lf);
}

bool coordinateWarningNeeded(const Settings& settings) {
  return settings.coordinateLines == CoordinateLines::NotANumber;
}

void showCoordinateWarning(Console& con, const DailyState& state) {
  setTextColour(con, state.colours.textForeground);
  setTextBackground(con, state.colours.background);
  writeAt(con, WarningColumn, WarningRow,
          "Pas de decalage horaire actif, erreur dans le fichier KAVO.INI");
  writeLine(con);
  con.rowsKeptAtEnd = WarningRow;
}

}  // namespace kavo
