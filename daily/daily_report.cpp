#include "daily/daily_report.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "daily/almanac_lines.h"
#include "daily/internal.h"
#include "daily/report_texts.h"
#include "daily/rise_set_texts.h"
#include "files/file_replacement.h"
#include "settings/option_lines.h"
#include "settings/settings_change.h"
#include "terminal/charset.h"
#include "terminal/console.h"
#include "text/cp437.h"
#include "text/text_helpers.h"
#include "text/utf8.h"
#include "text/version.h"

namespace kavo {
namespace {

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
// Today's first two agenda texts; the others and the coming events go under the lower bar.
constexpr int FirstAgendaRow = 10, SecondAgendaRow = 11;
constexpr int ComingEventsColumn = 3;

// Report file: the texts of lines 2 and 4 start after this many blanks.
constexpr std::size_t FileIndent = 29;
// Line 8: the times' label ("GMT", or the local zone's name) and the blanks after it, up to
// the day of the year.
constexpr std::size_t LabelWidth = 18;

// Writes the text on the row, centred on column 40 by the report's rule.
void writeCentred(Console& con, int row, std::string_view cp437Text) {
  writeAt(con, CentreColumn - static_cast<int>(cp437Text.size() / 2), row, cp437Text);
}

// True when the row holds a bar line of the screen: "─" from column 1 to 79, "-" in column 80.
bool isBarRow(const TextScreen& screen, int row) {
  return screen.at(1, row).ch == BoxHorizontal &&
         screen.at(BarLineLength, row).ch == BoxHorizontal &&
         screen.at(ScreenColumns, row).ch == '-';
}

// The first row under the lower bar that the agenda takes: below the warning and the notice of
// an option value when they are shown.
int firstRowUnderBar(const DayReport& report) {
  return (report.coordinateWarning ? WarningRow + 1 : BarRowBottom + 1) +
         (report.optionNotice ? 1 : 0);
}

// Today's texts under the lower bar: those after the second.
int todaysTextsUnderBar(const DayReport& report) {
  return std::max(static_cast<int>(report.agendaTexts.size()) - 2, 0);
}

// The agenda's rows under the lower bar: today's texts after the second, then the coming
// events, as many as there are rows for them.
int agendaRowsUnderBar(const DayReport& report) {
  const int wanted = todaysTextsUnderBar(report) + static_cast<int>(report.comingEvents.size());
  return std::min(wanted, detail::LastAgendaRow - firstRowUnderBar(report) + 1);
}

// Draws the coming events one a line under today's texts.
void showComingEvents(Console& con, const DayReport& report, const ScreenColours& colours) {
  int row = firstRowUnderBar(report) + todaysTextsUnderBar(report);
  setTextColour(con, colours.agendaForeground);
  for (const AgendaEvent& event : report.comingEvents) {
    if (row > detail::LastAgendaRow) break;
    writeAt(con, ComingEventsColumn, row++,
            cutTo(texts::comingEventText(event, report.date),
                  static_cast<std::size_t>(ScreenColumns - ComingEventsColumn + 1)));
  }
  setTextColour(con, colours.textForeground);
}

}  // namespace

int detail::agendaTextRow(const DayReport& report, std::size_t index) {
  if (index == 0) return FirstAgendaRow;
  if (index == 1) return SecondAgendaRow;
  return firstRowUnderBar(report) + static_cast<int>(index - 2);
}

std::string detail::barLine(bool forScreen) {
  std::string line(BarLineLength, static_cast<char>(BoxHorizontal));
  if (forScreen) line += '-';
  return line;
}

void showDailyReportBars(Console& con, const DayReport& report, const ScreenColours& colours) {
  clearScreen(con);
  setTextColour(con, colours.textForeground);
  setTextBackground(con, colours.barBackground);
  writeLine(con);
  writeText(con, detail::barLine(true));
  writeCentred(con, BarRowTop, report.headerText);
  writeAt(con, 1, BarRowBottom, detail::barLine(true));
  writeAt(con, ClockColumn, BarRowBottom, " " + report.clockText + " ");
  setTextColour(con, colours.versionForeground);
  writeAt(con, VersionColumn, BarRowTop, VersionText);
  setTextBackground(con, colours.background);
}

void showDailyReportBody(Console& con, const DayReport& report, const ScreenColours& colours) {
  setTextColour(con, colours.textForeground);
  if (report.setupHint) {
    writeAt(con, HintColumn, HintRow, cp437(texts::SetupHint) + std::string(VersionText));
    writeLine(con);
  }
  writeAt(con, BodyNamesColumn, BodyNamesRow, texts::BodyNames);
  writeAt(con, WeekColumn, WeekRow,
          std::string(texts::WeekLabel) + std::to_string(report.facts.weekNumber));
  writeAt(con, DayOfYearColumn, DayOfYearRow,
          std::to_string(report.facts.dayOfYear) + texts::ordinalText(report.facts.dayOfYear));
  writeAt(con, HeadingsColumn, HeadingsRow, texts::Headings);
  writeAt(con, TimesColumn, TimesRow, riseSetReportOf(report.riseSet).screenFields);
  if (!report.zoneNames.empty()) {
    writeAt(con, CaptionColumn, CaptionRow,
            std::string(texts::LocalTimeCaption) + report.zoneNames);
  }
  writeCentred(con, SaintRow, report.saint);
  writeLine(con);
  showComingEvents(con, report, colours);
}

void showCoordinateWarning(Console& con, const ScreenColours& colours) {
  setTextColour(con, colours.textForeground);
  setTextBackground(con, colours.background);
  writeAt(con, WarningColumn, WarningRow, texts::CoordinateWarning);
  writeLine(con);
}

int firstRowUnderReport(const DayReport& report) {
  return firstRowUnderBar(report) + agendaRowsUnderBar(report);
}

std::vector<std::string> almanacLinesShown(const DayReport& report) {
  if (!report.almanac) return {};
  std::vector<std::string> lines = almanacLines(*report.almanac);
  const int room = std::max(detail::LastAgendaRow - firstRowUnderReport(report) + 1, 0);
  if (static_cast<int>(lines.size()) > room) lines.resize(static_cast<std::size_t>(room));
  return lines;
}

std::vector<std::string> linesPastScreen(const DayReport& report) {
  const auto rowText = [](int column, const std::string& text) {
    return std::string(static_cast<std::size_t>(column - 1), ' ') +
           cutTo(text, static_cast<std::size_t>(ScreenColumns - column + 1));
  };
  std::vector<std::string> lines;  // every line under the bar; those that have a row go below
  for (std::size_t i = 2; i < report.agendaTexts.size(); ++i) {
    const std::string& text = report.agendaTexts[i];
    lines.push_back(rowText(detail::agendaTextColumn(text.size()), text));
  }
  for (const AgendaEvent& event : report.comingEvents)
    lines.push_back(rowText(ComingEventsColumn, texts::comingEventText(event, report.date)));
  if (report.almanac) {
    for (const std::string& line : almanacLines(*report.almanac))
      lines.push_back(rowText(AlmanacColumn, line));
  }
  const std::size_t onScreen =
      static_cast<std::size_t>(std::max(detail::LastAgendaRow - firstRowUnderBar(report) + 1, 0));
  lines.erase(lines.begin(),
              lines.begin() + static_cast<std::ptrdiff_t>(std::min(onScreen, lines.size())));
  return lines;
}

int reportRows(const DayReport& report) {
  return firstRowUnderReport(report) - 1 + static_cast<int>(almanacLinesShown(report).size());
}

void showOptionNotice(Console& con, const DayReport& report, const ScreenColours& colours) {
  if (!report.optionNotice) return;
  setTextColour(con, colours.textForeground);
  setTextBackground(con, colours.background);
  writeAt(con, WarningColumn, (report.coordinateWarning ? WarningRow : BarRowBottom) + 1,
          *report.optionNotice);
  writeLine(con);
}

int reportRowsOnScreen(const TextScreen& screen) {
  if (!isBarRow(screen, BarRowTop) || !isBarRow(screen, BarRowBottom)) return 0;
  int rows = BarRowBottom;
  const auto written = [&](int row) {
    for (int column = 1; column <= ScreenColumns; ++column) {
      if (screen.at(column, row).ch != ' ' && screen.at(column, row).ch != 0) return true;
    }
    return false;
  };
  while (rows < ScreenRows && written(rows + 1)) ++rows;
  return rows;
}

std::vector<std::string> detail::reportFileLines(const DayReport& report) {
  const std::string indent(FileIndent, ' ');
  const std::string& header = report.headerText;
  const RiseSetTexts t = riseSetReportOf(report.riseSet).texts;
  const std::string dayOfYear =
      std::to_string(report.facts.dayOfYear) + texts::ordinalText(report.facts.dayOfYear);
  std::string label(report.zoneAbbreviation.empty() ? texts::UtLabel : report.zoneAbbreviation);
  label.resize(std::max(LabelWidth, label.size() + 1), ' ');
  return {
      barLine(false),
      indent + header.substr(1, header.size() - 2),
      barLine(false),
      indent + report.saint,
      "",
      std::string(texts::FileBodyNames),
      std::string(texts::FileHeadings) + std::to_string(report.facts.weekNumber),
      "  " + t[0] + "   " + t[1] + "     " + t[2] + "   " + t[3] + "  " + label + dayOfYear,
      "",
      "      " + report.agendaText,
      barLine(false),
  };
}

std::string reportFileSystemName(std::string_view reportFile, Charset nameCharset) {
  if (nameCharset == Charset::Utf8) return std::string(reportFile);
  // Character for character in the set's own bytes; as written when the set lacks one.
  std::string name;
  for (std::size_t i = 0; i < reportFile.size();) {
    const std::optional<std::uint8_t> own =
        byteOfCharacter(nextCodePoint(reportFile, i), nameCharset);
    if (!own) return std::string(reportFile);
    name += static_cast<char>(*own);
  }
  return name;
}

void writeReportFile(const Folder& folder, const DayReport& report, std::string_view name,
                     ReportEncoding encoding, const std::function<void()>& beforeAWait) {
  if (name.empty()) return;
  std::vector<std::string> lines = detail::reportFileLines(report);
  LineEnd lineEnd = LineEnd::CrLf;
  if (encoding == ReportEncoding::Utf8) {
    // The same characters for today's systems: UTF-8, lines ended by LF, no byte order mark.
    for (std::string& line : lines) line = cp437TextToUtf8(line);
    lineEnd = LineEnd::Lf;
  }
  // Never over the options and the agenda, nor their backup.
  writeTextFile(folder, name, lines, {SettingsFileName, BackupFileName}, lineEnd, beforeAWait);
}

}  // namespace kavo
