#include "daily/agenda_alert.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "daily/internal.h"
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
  // The values follow (80 - length) / 2 rounded down, never below 1: length 11 gives 34, while 79
  // would give 0 and is held at 1.
  const Case cases[] = {{0, 40}, {3, 38}, {10, 35}, {11, 34}, {64, 8},
                        {78, 1}, {79, 1}, {80, 1},  {255, 1}};
  for (const Case& c : cases) EXPECT_EQ(detail::agendaTextColumn(c.length), c.column) << c.length;
}

// One run without pause on 14 July 1996 with these settings lines.
struct AlertRun {
  // Declared before run, so the directory is made first and outlives it.
  test::TempDir dir;
  test::WatchedRun run;
  explicit AlertRun(const std::vector<std::string>& lines) {
    writeBytes("KAVO.DAT", dosLines(lines));
    // The settings file and the date must both be in place before the run, which picks the agenda
    // lines by comparing the two.
    run.t.clock.set(1996, 7, 14, 9, 0, 0);
    EXPECT_EQ(test::runDaily(run).how, test::RunEnd::Finished) << "no pause: the run ends";
  }
  std::string row(int r) const { return rowText(run.console.screen, r); }
  // A negative value, the default, counts events of that kind whatever their value.
  int count(Kind kind, int value = -1) const {
    const auto& e = run.t.sound.events;
    return static_cast<int>(std::count_if(e.begin(), e.end(), [&](const SoundRecorder::Event& x) {
      return x.kind == kind && (value < 0 || x.value == value);
    }));
  }
  // Skips nine CR LF pairs, then takes the text up to the tenth, so the report must have at least
  // ten lines ended that way.
  std::string reportLine10() const {
    const std::string bytes = readBytes("kavo.txt");
    std::size_t at = 0;
    for (int i = 0; i < 9; ++i) at = bytes.find("\r\n", at) + 2;
    return bytes.substr(at, bytes.find("\r\n", at) - at);
  }
};

TEST(AgendaAlert, eachLineOfTodayIsShownAndSoundedInFileOrder) {
  // The middle line has the right day and month but another year, so only two alarms are due.
  const AlertRun a({"14/07/96;Feu", "14/07/95;Ancien", "14/07/96;Bal"});
  EXPECT_EQ(a.row(10).substr(37, 3), "Bal");
  EXPECT_EQ(a.row(10), std::string(37, ' ') + "Bal" + std::string(40, ' '));
  EXPECT_EQ(a.count(Kind::BeginAlarm), 2);
  EXPECT_EQ(a.count(Kind::SpeakerOn, 700), 2);
  EXPECT_EQ(a.count(Kind::SpeakerOff), 2) << "the speaker is silenced after each alarm";
  EXPECT_EQ(a.reportLine10(), "      Bal");
}

TEST(AgendaAlert, controlCharactersReachTheScreenAsTodayAndTheReportFileAsQuestionMarks) {
  // The UTF-8 literal is split after \x9B because a hex escape takes in every hex digit that
  // follows, and the 1 would become part of it.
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
       "a1m\tb\x82", "a?1m?b\x82"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const AlertRun a({c.line});
    // Centring goes by the number of CP437 cells, not by the bytes of the settings line, which are
    // more when it is UTF-8.
    const int column = detail::agendaTextColumn(c.screen.size());
    EXPECT_EQ(a.row(10).substr(column - 1, c.screen.size()), c.screen);
    EXPECT_EQ(a.reportLine10(), "      " + c.report);
  }
}

// Regression: a shorter later text left the ends of the earlier one ("AnniBalsaire").
TEST(AgendaAlert, eachLaterTextReplacesTheEarlierOneWhole) {
  std::string tooLong;
  for (int i = 0; i < 200; ++i) tooLong += static_cast<char>('a' + i % 26);
  // Builds the full 80 cells, so leftovers on either side show up: "Bal" starts at column 38, with
  // 37 spaces before it and 40 after. The text must fit in the row, as the padding is computed
  // unsigned; the long text is therefore compared by substr instead.
  const auto centred = [](const std::string& text) {
    const std::size_t column = static_cast<std::size_t>(detail::agendaTextColumn(text.size()));
    return std::string(column - 1, ' ') + text + std::string(80 - column + 1 - text.size(), ' ');
  };
  struct Case {
    const char* name;
    std::vector<std::string> texts;
    std::string row10;
  };
  const Case cases[] = {
      {"a shorter one after a longer one", {"Anniversaire", "Bal"}, centred("Bal")},
      {"a longer one after a shorter one", {"Bal", "Anniversaire"}, centred("Anniversaire")},
      {"three of them", {"Deux", "Troisieme", "Un"}, centred("Un")},
      {"a short one after one too long to centre", {tooLong, "Bal"}, centred("Bal")},
      {"one too long after a short one", {"Bal", tooLong}, tooLong.substr(0, 80)},
      {"an empty one last", {"Bal", ""}, std::string(80, ' ')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> lines;
    for (const std::string& text : c.texts) lines.push_back("14/07/96;" + text);
    const AlertRun a(lines);
    EXPECT_EQ(a.row(10), c.row10);
    EXPECT_EQ(a.row(11), std::string(80, ' '));
    EXPECT_EQ(a.count(Kind::BeginAlarm), static_cast<int>(c.texts.size()));
    EXPECT_EQ(a.reportLine10(), "      " + c.texts.back());
  }
}

// A date without a semicolon still counts as a line of today, with an empty text: the report keeps
// just its indent of six spaces.
TEST(AgendaAlert, aLineOfTheDateAloneShowsNothingAndStillSounds) {
  const AlertRun a({"14/07/96"});
  EXPECT_EQ(a.row(10), std::string(80, ' '));
  EXPECT_EQ(a.count(Kind::BeginAlarm), 1);
  EXPECT_EQ(a.reportLine10(), "      ");
}

TEST(AgendaAlert, soundFollowsTheSoundMode) {
  struct Case {
    const char* soundLine;
    int speakerTones;
    bool portWrites;
  };
  // Only the sound changes with the mode, the text is shown in all three. With SON=0 not even
  // BeginAlarm is recorded.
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
  // 14/7/96 does not match for want of the zero in the month. SON=2 leaves the sound on, so the
  // silence comes from the dates alone.
  const AlertRun a({"14/7/96;X", "13/07/96;Hier", "SON=2"});
  EXPECT_TRUE(a.run.t.sound.events.empty());
  EXPECT_EQ(a.row(10), std::string(80, ' '));
  // Seven spaces, one more than an empty text of today leaves.
  EXPECT_EQ(a.reportLine10(), "       ");
}

TEST(AgendaAlert, isShownAndSoundedBeforeTheBodyOfTheReport) {
  const AlertRun a({"14/07/96;Feu"});
  // The snapshot is taken at the first delay, so without one there is nothing to examine and the
  // test stops here.
  ASSERT_TRUE(a.run.console.delayed);
  const TextScreen& during = a.run.console.screenAtFirstDelay;
  EXPECT_EQ(rowText(during, 10).substr(37, 3), "Feu");
  EXPECT_EQ(during.at(38, 10).attribute, 0x03) << "cyan on black";
  EXPECT_EQ(rowText(during, 2).substr(67, 11), "KAVO V 2.00");
  EXPECT_EQ(rowText(during, 7), std::string(80, ' ')) << "body not drawn yet";
  // The same row is filled by the end of the run, which shows that its blankness during the alarm
  // is a matter of order.
  EXPECT_NE(rowText(a.run.console.screen, 7), std::string(80, ' '));
}

TEST(AgendaAlert, aTextTooLongToCentreFillsRowTenOnly) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += static_cast<char>('a' + i % 26);
  const AlertRun a({"14/07/96;" + text});
  EXPECT_EQ(a.row(10), text.substr(0, 80));
  EXPECT_EQ(a.row(11), std::string(80, ' '));
  // Text running on past row 10 would reach the bar two rows below: 200 characters would fill rows
  // 10 and 11 and half of row 12.
  EXPECT_EQ(a.row(12).substr(0, 34), std::string(34, '\xC4')) << "lower bar intact";
  EXPECT_EQ(a.reportLine10(), "      " + text) << "the file keeps the whole text";
}

}  // namespace
}  // namespace kavo
