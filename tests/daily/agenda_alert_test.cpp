/*
 * Runs the whole daily report on a fixed date and checks how agenda lines reach the screen, the
 * sound device and the report file. AlertRun does the run in its constructor, so a test only
 * describes the settings lines and then reads the results. Today's texts take rows 10 and 11, then
 * go on below the bar on row 12; the coming events follow from row 13 or lower. The report file
 * instead joins today's texts on its tenth line, separated by " / ".
 */
#include "daily/agenda_alert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "daily/daily_report.h"
#include "daily/internal.h"
#include "daily/report_texts.h"
#include "daily_run_support.h"
#include "support/temp_dir.h"

namespace kavo {
namespace {

using test::dosLines;
using test::readBytes;
using test::writeBytes;
using Kind = SoundRecorder::Kind;

TEST(AgendaAlert, columnCentresByLengthAndStartsLongTextsAtOne) {
  struct Case {
    std::size_t length;
    int column;
  };
  // The column is 40 less half the length rounded up, and at least 1: length 11 gives 40 - 6 = 34,
  // length 78 gives 1, and length 79 would give 0 and is raised to 1.
  const Case cases[] = {{0, 40}, {3, 38}, {10, 35}, {11, 34}, {64, 8},
                        {78, 1}, {79, 1}, {80, 1},  {255, 1}};
  for (const Case& c : cases) EXPECT_EQ(detail::agendaTextColumn(c.length), c.column) << c.length;
}

// One run without pause on 14 July 1996 with these settings lines.
struct AlertRun {
  // Members are built in this order and destroyed in reverse, so the folder exists before the run
  // and outlives it.
  test::TempDir dir;
  test::WatchedRun run;
  explicit AlertRun(const std::vector<std::string>& lines) {
    writeBytes("KAVO.DAT", dosLines(lines));
    run.t.clock.set(1996, 7, 14, 9, 0, 0);
    EXPECT_EQ(test::runDaily(run).how, test::RunEnd::Finished) << "no pause: the run ends";
  }
  std::string row(int r) const { return rowText(run.console.screen, r); }
  // Counts the recorded sound events of one kind; a negative value accepts all values, otherwise
  // the value, such as the 700 of a tone, must match too.
  int count(Kind kind, int value = -1) const {
    const auto& e = run.t.sound.events;
    return static_cast<int>(std::count_if(e.begin(), e.end(), [&](const SoundRecorder::Event& x) {
      return x.kind == kind && (value < 0 || x.value == value);
    }));
  }
  // Steps over nine line ends of CR LF and returns the text up to the next one. The file must have
  // at least ten lines.
  std::string reportLine10() const {
    const std::string bytes = readBytes("kavo.txt");
    std::size_t at = 0;
    for (int i = 0; i < 9; ++i) at = bytes.find("\r\n", at) + 2;
    return bytes.substr(at, bytes.find("\r\n", at) - at);
  }
};

TEST(AgendaAlert, eachLineOfTodayIsShownAndSoundedInFileOrder) {
  const AlertRun a({"14/07/96;Feu", "14/07/95;Ancien", "14/07/96;Bal"});
  // Three letters start at column 38: 37 blanks, the text and 40 blanks make the 80 cells. The
  // line of 1995 has the right day but another year, so it gives neither row nor alarm.
  EXPECT_EQ(a.row(10), std::string(37, ' ') + "Feu" + std::string(40, ' '));
  EXPECT_EQ(a.row(11), std::string(37, ' ') + "Bal" + std::string(40, ' '));
  EXPECT_EQ(a.count(Kind::BeginAlarm), 2);
  EXPECT_EQ(a.count(Kind::SpeakerOn, 700), 2);
  EXPECT_EQ(a.count(Kind::SpeakerOff), 2) << "the speaker is silenced after each alarm";
  EXPECT_EQ(a.reportLine10(), "      Feu / Bal");
}

TEST(AgendaAlert, controlCharactersReachTheScreenAsTodayAndTheReportFileAsQuestionMarks) {
  // The first line is not valid UTF-8, so its bytes stay as they are on screen. In the second, C2
  // 9B has no CP437 character and is already a question mark on screen, the tab is replaced only
  // in the report, and C3 A9 becomes 82 in both. The literal is split after \x9B because the digit
  // 1 would otherwise be read as part of the escape.
  const struct {
    const char* name;
    std::string line;
    std::string screen;  // the CP437 cells of the text on row 10
    std::string report;
  } cases[] = {
      {"C0 and DEL in a CP437 line", "14/07/96;a\x1b[2Jb\x7f\x82", "a\x1b[2Jb\x7f\x82",
       "a?[2Jb?\x82"},
      {"C1 in a UTF-8 line",
       "14/07/96;a\xC2\x9B"
       "1m\tb\xC3\xA9",
       "a?1m\tb\x82", "a?1m?b\x82"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const AlertRun a({c.line});
    const int column = detail::agendaTextColumn(c.screen.size());
    // Columns count from 1 and string positions from 0.
    EXPECT_EQ(a.row(10).substr(column - 1, c.screen.size()), c.screen);
    EXPECT_EQ(a.reportLine10(), "      " + c.report);
  }
}

// Regression: a later text was written over the earlier one, and only the last stayed.
TEST(AgendaAlert, eachTextOfTodayHasARowOfItsOwn) {
  std::string tooLong;
  for (int i = 0; i < 200; ++i) tooLong += static_cast<char>('a' + i % 26);
  // Builds the full row expected for a text of at most 80 characters. "Anniversaire" has 12, so it
  // starts at column 34: 33 blanks, 12 letters, 35 blanks. The trailing blanks also prove that
  // nothing of another text is left.
  const auto centred = [](const std::string& text) {
    const std::size_t column = static_cast<std::size_t>(detail::agendaTextColumn(text.size()));
    return std::string(column - 1, ' ') + text + std::string(80 - column + 1 - text.size(), ' ');
  };
  const std::string blank(80, ' ');
  struct Case {
    const char* name;
    std::vector<std::string> lines;  // after the texts' lines
    std::vector<std::string> texts;
    std::vector<std::pair<int, std::string>> rows;
    std::string report;
  };
  // The third text skips the bar on row 12. With a bad LONG= the coordinate warning holds row 13,
  // so the third and fourth texts move to 14 and 15. A text too long for the row is cut at 80 and
  // does not push the next one further down.
  const Case cases[] = {
      {"a shorter one after a longer one",
       {},
       {"Anniversaire", "Bal"},
       {{10, centred("Anniversaire")}, {11, centred("Bal")}, {13, blank}},
       "Anniversaire / Bal"},
      {"three of them: the third under the lower bar",
       {},
       {"Deux", "Troisieme", "Un"},
       {{10, centred("Deux")}, {11, centred("Troisieme")}, {13, centred("Un")}, {14, blank}},
       "Deux / Troisieme / Un"},
      {"under the coordinate warning",
       {"LONG=x"},
       {"Un", "Deux", "Trois", "Quatre"},
       {{13, "  " + std::string(texts::CoordinateWarning) + std::string(80 - 64, ' ')},
        {14, centred("Trois")},
        {15, centred("Quatre")}},
       "Un / Deux / Trois / Quatre"},
      {"a short one after one too long to centre",
       {},
       {tooLong, "Bal"},
       {{10, tooLong.substr(0, 80)}, {11, centred("Bal")}},
       tooLong + " / Bal"},
      {"an empty one last", {}, {"Bal", ""}, {{10, centred("Bal")}, {11, blank}}, "Bal / "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> lines;
    for (const std::string& text : c.texts) lines.push_back("14/07/96;" + text);
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    const AlertRun a(lines);
    for (const auto& [row, text] : c.rows) EXPECT_EQ(a.row(row), text) << "row " << row;
    EXPECT_EQ(a.count(Kind::BeginAlarm), static_cast<int>(c.texts.size()));
    EXPECT_EQ(a.reportLine10(), "      " + c.report.substr(0, 255));
  }
}

TEST(AgendaAlert, theComingEventsStandUnderTodaysWithoutAlarm) {
  struct Case {
    const char* name;
    Date today;
    std::vector<std::string> lines;
    std::vector<const char*> rows;  // from row 13, each from column 3; nullptr: not looked at
  };
  const Case cases[] = {
      {"tomorrow, then weekday and day, in date order",
       {1996, 7, 14},
       {"RAPPEL=3", "17/07/96;Trois", "16/07;Deux", "15/07/1996;Un", "18/07/96;Trop loin"},
       {"Demain : Un", "Mardi 16 : Deux", "Mercredi 17 : Trois"}},
      {"after today's third text",
       {1996, 7, 14},
       {"14/07/96;A", "14/07/96;B", "14/07/96;C", "15/07/96;Un", "RAPPEL=1"},
       {nullptr, "Demain : Un"}},
      {"over the end of the year",
       {2027, 12, 31},
       {"RAPPEL=2", "02/01;Deux", "01/01/28;Un", "03/01/2028;Trois"},
       {"Demain : Un", "Dimanche 2 : Deux"}},
      {"over the end of February of a leap year",
       {2028, 2, 28},
       {"RAPPEL=2", "01/03;Mars", "29/02;Bissextile"},
       {"Demain : Bissextile", "Mercredi 1 : Mars"}},
      {"none without RAPPEL=", {1996, 7, 14}, {"15/07/96;Un"}, {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    writeBytes("KAVO.DAT", dosLines(c.lines));
    test::WatchedRun run;
    run.t.clock.set(c.today.year, c.today.month, c.today.day, 9, 0, 0);
    EXPECT_EQ(test::runDaily(run).how, test::RunEnd::Finished);
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      if (!c.rows[i]) continue;
      const int row = 13 + static_cast<int>(i);
      const std::string expected = c.rows[i];
      EXPECT_EQ(rowText(run.console.screen, row),
                "  " + expected + std::string(78 - expected.size(), ' '))
          << "row " << row;
    }
    const auto& e = run.t.sound.events;
    // Zero for the cases on other days, where every agenda line is still to come.
    const int todays = static_cast<int>(std::count_if(
        c.lines.begin(), c.lines.end(), [](auto& l) { return l.starts_with("14/07/96;"); }));
    EXPECT_EQ(std::count_if(e.begin(), e.end(), [](auto& x) { return x.kind == Kind::BeginAlarm; }),
              todays)
        << "only today's events sound";
  }
}

// The shell's prompt comes below every row of the agenda, and an end from outside keeps them.
TEST(AgendaAlert, theReportsRowsReachItsLastAgendaRow) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    int rows;
  };
  // Row 12, the lower bar, is the least the report takes, so up to two events change nothing.
  // Coming events start under the bar even when row 11 is free: B and C stand on 13 and 14. Thirty
  // events stop at row 24, which leaves row 25 for the cursor.
  const Case cases[] = {
      {"no event", {"PAUSE=NON"}, 12},
      {"two events", {"14/07/96;A", "14/07/96;B"}, 12},
      {"a third event", {"14/07/96;A", "14/07/96;B", "14/07/96;C"}, 13},
      {"a third under the warning", {"LAT=x", "14/07/96;A", "14/07/96;B", "14/07/96;C"}, 14},
      {"the coming days", {"RAPPEL=5", "14/07/96;A", "15/07/96;B", "16/07;C"}, 14},
      {"more than the screen has rows", std::vector<std::string>(30, "14/07/96;X"), 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AlertRun a(c.lines);
    EXPECT_EQ(reportRowsOnScreen(a.run.console.screen), c.rows);
    EXPECT_EQ(a.run.console.screen.cursorRow, c.rows + 1);
    EXPECT_EQ(a.count(Kind::BeginAlarm),
              std::count_if(c.lines.begin(), c.lines.end(),
                            [](const std::string& l) { return l.starts_with("14/07/96;"); }))
        << "each event of today sounds, shown or not";
  }
}

TEST(AgendaAlert, aLineOfTheDateAloneShowsNothingAndStillSounds) {
  const AlertRun a({"14/07/96"});
  EXPECT_EQ(a.row(10), std::string(80, ' '));
  EXPECT_EQ(a.count(Kind::BeginAlarm), 1);
  // Six blanks and an empty text; a day without any agenda line gives seven blanks instead, so the
  // two cases stay distinct in the file.
  EXPECT_EQ(a.reportLine10(), "      ");
}

TEST(AgendaAlert, soundFollowsTheSoundMode) {
  struct Case {
    const char* soundLine;
    int speakerTones;
    bool portWrites;
  };
  // The mode selects the device: none, the speaker with three tones for one alarm, or port writes.
  // The text is shown in all three, and with SON=0 the alarm is not even begun.
  const Case cases[] = {{"SON=0", 0, false}, {"SON=1", 3, false}, {"SON=2", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.soundLine);
    const AlertRun a({c.soundLine, "14/07/96;Feu"});
    EXPECT_EQ(a.row(10).substr(37, 3), "Feu");
    EXPECT_EQ(a.count(Kind::SpeakerOn), c.speakerTones);
    EXPECT_EQ(a.count(Kind::PortWrite) > 0, c.portWrites);
    EXPECT_EQ(a.count(Kind::BeginAlarm), c.speakerTones > 0 || c.portWrites ? 1 : 0);
  }
}

TEST(AgendaAlert, noLineOfTodayMakesNoSound) {
  // A month of one digit does not make an agenda line, and the other date is yesterday. SON=2
  // keeps sound switched on, so the silence comes from the agenda and not from the mode.
  const AlertRun a({"14/7/96;X", "13/07/96;Hier", "SON=2"});
  EXPECT_TRUE(a.run.t.sound.events.empty());
  EXPECT_EQ(a.row(10), std::string(80, ' '));
  EXPECT_EQ(a.reportLine10(), "       ");
}

TEST(AgendaAlert, isShownAndSoundedBeforeTheBodyOfTheReport) {
  const AlertRun a({"14/07/96;Feu"});
  // The copy of the screen is taken at the first delay, which falls within the alarm; without a
  // delay there would be nothing to compare, so the test stops here.
  ASSERT_TRUE(a.run.console.delayed);
  const TextScreen& during = a.run.console.screenAtFirstDelay;
  EXPECT_EQ(rowText(during, 10).substr(37, 3), "Feu");
  EXPECT_EQ(during.at(38, 10).attribute, 0x03) << "cyan on black";
  EXPECT_EQ(rowText(during, 2).substr(67, 11), "KAVO V 2.00");
  EXPECT_EQ(rowText(during, 7), std::string(80, ' ')) << "body not drawn yet";
  // The same row is filled once the run is over, which shows that the blank row above was a matter
  // of order.
  EXPECT_NE(rowText(a.run.console.screen, 7), std::string(80, ' '));
}

TEST(AgendaAlert, aTextTooLongToCentreFillsRowTenOnly) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += static_cast<char>('a' + i % 26);
  const AlertRun a({"14/07/96;" + text});
  // The text is cut at the right edge and does not wrap on to row 11 or into the bar below it.
  EXPECT_EQ(a.row(10), text.substr(0, 80));
  EXPECT_EQ(a.row(11), std::string(80, ' '));
  EXPECT_EQ(a.row(12).substr(0, 34), std::string(34, '\xC4')) << "lower bar intact";
  EXPECT_EQ(a.reportLine10(), "      " + text) << "the file keeps the whole text";
}

}  // namespace
}  // namespace kavo
