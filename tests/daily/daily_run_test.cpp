#include "daily/daily_run.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "daily/daily_report.h"
#include "daily/daily_run_support.h"
#include "support/temp_dir.h"

namespace kavo {
namespace {

struct PassResult {
  std::vector<std::string> reportLines;
  std::string timesRow;  // row 8 of the screen: day of the year and the four times
  std::int64_t endMs = 0;
};

// One pass without pause on 14 July 1996 at the given time, with an agenda line of the day and
// the speaker alarm (3.6 s).
PassResult passAt(int hour, int minute, int second) {
  test::TempDir dir;
  test::writeBytes("KAVO.DAT", test::dosLines({"SON=1", "LONG=2.35", "LAT=48.85", "14/07/96;Feu"}));
  TestDevices t;
  t.clock.set(1996, 7, 14, hour, minute, second);
  EXPECT_EQ(test::runDaily(t).how, test::RunEnd::Finished) << "the pass ends without pause";
  PassResult r;
  std::istringstream file(test::readBytes("kavo.txt"));
  for (std::string line; std::getline(file, line);) r.reportLines.push_back(line);
  r.timesRow = rowText(t.console.screen, 8);
  r.endMs = t.time.nowMs;
  return r;
}

// The rise and set search once read the clock again after the alarm: a run at 23:59:57 showed
// the Moon of 15 July (4:07 / 19:17) under the date of 14 July.
TEST(DailyPass, anAlarmPastMidnightGaveTheMoonTimesOfTheNextDay) {
  const PassResult late = passAt(23, 59, 57);
  const PassResult noon = passAt(12, 0, 0);
  ASSERT_GE(late.endMs, 3597) << "the alarm sounded, so the pass ended on 15 July";
  ASSERT_EQ(late.reportLines.size(), 11u);
  EXPECT_EQ(late.reportLines, noon.reportLines);
  EXPECT_EQ(late.timesRow, noon.timesRow);
  EXPECT_NE(late.reportLines[1].find("Dimanche 14 Juillet 1996"), std::string::npos);
  EXPECT_NE(late.reportLines[7].find(" 3:14   18:38"), std::string::npos) << late.reportLines[7];
}

// What each option of the run changes, against the same run without it: KAVO.DAT asks for the
// pause, the speaker alarm, a report file and a place with an unreadable longitude.
TEST(DailyPass, runOptionsChangeTheirOwnPartOnly) {
  const std::vector<std::string> settings = {"PAUSE=OUI", "SON=1",    "FICHIER=RAPPORT.TXT",
                                             "LONG=2x",   "LAT=48.5", "14/07/96;Feu"};
  struct Outcome {
    test::DailyEnd end;
    TextScreen screen;
    bool reportWritten = false;
    std::size_t soundEvents = 0;
  };
  const auto runWith = [&](const RunOptions& options) {
    test::TempDir dir;
    test::writeBytes("KAVO.DAT", test::dosLines(settings));
    test::WatchedRun run;
    run.t.clock.set(1996, 7, 14, 8, 30, 0);
    run.console.stopAtMs = 60'000;  // a minute into the pause
    Outcome o;
    o.end = test::runDaily(run, options);
    o.screen = test::withoutClock(run.console.screen);
    o.reportWritten = test::exists("RAPPORT.TXT");
    o.soundEvents = run.t.sound.events.size();
    EXPECT_EQ(test::readBytes("KAVO.DAT"), test::dosLines(settings)) << "KAVO.DAT as it was";
    return o;
  };
  const Outcome plain = runWith({});
  ASSERT_EQ(plain.end.how, test::RunEnd::Stopped) << "the pause waits for a key";
  ASSERT_GT(plain.soundEvents, 0u);
  ASSERT_TRUE(plain.reportWritten);
  ASSERT_NE(rowText(plain.screen, 13).find("Pas de decalage horaire actif"), std::string::npos);

  RunOptions noSound;
  noSound.noSound = true;
  const Outcome quiet = runWith(noSound);
  EXPECT_EQ(quiet.soundEvents, 0u);
  EXPECT_TRUE(quiet.reportWritten);
  EXPECT_NE(rowText(quiet.screen, 10).find("Feu"), std::string::npos)
      << "the agenda text still shows";

  RunOptions noPause;
  noPause.noPause = true;
  const Outcome atOnce = runWith(noPause);
  EXPECT_EQ(atOnce.end.how, test::RunEnd::Finished)
      << "ends at once, the report left on the screen";
  EXPECT_EQ(atOnce.end.exitCode, 0);
  EXPECT_EQ(rowText(atOnce.screen, 8), rowText(plain.screen, 8));
  EXPECT_EQ(atOnce.screen.cursorRow, 14) << "below the coordinate warning";

  RunOptions noFile;
  noFile.noReportFile = true;
  EXPECT_FALSE(runWith(noFile).reportWritten);

  // JN18 is the square of 3° E, 48.5° N: the times of KAVO.DAT with LONG=3, and no warning.
  RunOptions place;
  place.place = Place{3.0, 48.5};
  const Outcome there = runWith(place);
  test::TempDir dir;
  test::writeBytes("KAVO.DAT", test::dosLines({"SON=0", "LONG=3", "LAT=48.5"}));
  TestDevices t;
  t.clock.set(1996, 7, 14, 8, 30, 0);
  test::runDaily(t);
  EXPECT_EQ(rowText(there.screen, 8), rowText(t.console.screen, 8));
  EXPECT_NE(rowText(there.screen, 8), rowText(plain.screen, 8));
  EXPECT_EQ(rowText(there.screen, 13).find("Pas de decalage"), std::string::npos);
}

// An option value not known is named under the report and its warning, the cursor below it, the
// rows kept at an end counting it; with a place for notices elsewhere the screen is the report's
// alone. The report file never holds it.
TEST(DailyPass, anOptionValueNotKnownIsNamedUnderTheReportOrElsewhere) {
  const std::string notice = "KAVO.DAT : HEURE=LOCAL inconnu, HEURE=LOCALE attendu";
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    int noticeRow;
  };
  const Case cases[] = {
      {"under the report", {"SON=0", "HEURE=LOCAL", "LONG=2.35", "LAT=48.85"}, 13},
      {"under the warning", {"SON=0", "HEURE=LOCAL", "LONG=2.35", "LAT=x"}, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    test::writeBytes("KAVO.DAT", test::dosLines(c.lines));
    TestDevices t;
    t.clock.set(1996, 7, 14, 8, 30, 0);
    ASSERT_EQ(test::runDaily(t).how, test::RunEnd::Finished);
    EXPECT_EQ(rowText(t.console.screen, c.noticeRow),
              "  " + notice + std::string(78 - notice.size(), ' '));
    EXPECT_EQ(t.console.screen.cursorRow, c.noticeRow + 1);
    EXPECT_EQ(reportRowsOnScreen(t.console.screen), c.noticeRow);
    const std::string reportFile = test::readBytes("kavo.txt");

    std::vector<std::string> elsewhere;
    RunOptions options;
    options.noticeElsewhere = [&](const std::string& n) { elsewhere.push_back(n); };
    TestDevices plain;
    plain.clock.set(1996, 7, 14, 8, 30, 0);
    ASSERT_EQ(test::runDaily(plain, options).how, test::RunEnd::Finished);
    EXPECT_EQ(elsewhere, std::vector<std::string>{notice});
    EXPECT_EQ(rowText(plain.console.screen, c.noticeRow), std::string(80, ' '));
    EXPECT_EQ(plain.console.screen.cursorRow, c.noticeRow);
    EXPECT_EQ(test::readBytes("kavo.txt"), reportFile);
    EXPECT_EQ(reportFile.find("KAVO.DAT"), std::string::npos);
  }
}

// Plain output once stopped at row 24: today's texts, the coming events and the almanac lines
// that had no row were lost. Those without a row now go elsewhere, in order, each as its row
// would show it; the screen and the report file are those of the run without the channel.
TEST(DailyPass, linesUnderTheBarWithoutARowGoElsewhereInOrder) {
  const std::vector<std::string> options = {"SON=0", "RAPPEL=31", "ALMANACH=OUI", "LONG=2.35"};
  // Five texts of Sunday 14 July 1996 (three under the bar) and one a day from 15 to 31 July.
  std::vector<std::string> agenda = {"14/07/96;Un", "14/07/96;Deux", "14/07/96;Trois",
                                     "14/07;Quatre", "14/07/1996;Cinq"};
  for (int day = 15; day <= 31; ++day)
    agenda.push_back(std::to_string(day) + "/07;Le " + std::to_string(day));
  struct Outcome {
    TextScreen screen;
    std::string report;
    std::vector<std::vector<std::string>> elsewhere;  // one call a pass
  };
  const auto runWith = [&](const std::string& latitude, bool withAgenda, bool channel) {
    std::vector<std::string> lines = options;
    lines.push_back(latitude);
    if (withAgenda) lines.insert(lines.end(), agenda.begin(), agenda.end());
    test::TempDir dir;
    test::writeBytes("KAVO.DAT", test::dosLines(lines));
    Outcome o;
    RunOptions run;
    if (channel)
      run.linesElsewhere = [&o](const std::vector<std::string>& l) { o.elsewhere.push_back(l); };
    TestDevices t;
    t.clock.set(1996, 7, 14, 8, 30, 0);
    EXPECT_EQ(test::runDaily(t, run).how, test::RunEnd::Finished);
    o.screen = t.console.screen;
    o.report = test::readBytes("kavo.txt");
    return o;
  };
  const auto trimmed = [](std::string row) { return row.erase(row.find_last_not_of(' ') + 1); };
  // 1 July 1996 was a Monday.
  const char* const weekdays[] = {"Dimanche", "Lundi",    "Mardi", "Mercredi",
                                  "Jeudi",    "Vendredi", "Samedi"};
  struct Case {
    const char* name;
    const char* latitude;
    int firstRow;  // the first row under the bar and the warning
  };
  const Case cases[] = {{"under the bar", "LAT=48.85", 13}, {"under the warning", "LAT=x", 14}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every line under the bar, in order: today's last three, 17 coming days, the almanac's
    // lines as the screen shows them when nothing else stands there.
    std::vector<std::string> wanted;
    for (const char* text : {"Trois", "Quatre", "Cinq"}) wanted.push_back(text);
    wanted.push_back("Demain : Le 15");
    for (int day = 16; day <= 31; ++day)
      wanted.push_back(std::string(weekdays[day % 7]) + " " + std::to_string(day) + " : Le " +
                       std::to_string(day));
    const Outcome alone = runWith(c.latitude, false, false);
    for (int row = c.firstRow; row <= 24 && !trimmed(rowText(alone.screen, row)).empty(); ++row)
      wanted.push_back(trimmed(rowText(alone.screen, row)).substr(4));
    ASSERT_EQ(wanted.size(), 23u) << "three almanac lines";

    const Outcome plain = runWith(c.latitude, true, false);
    const Outcome channelled = runWith(c.latitude, true, true);
    EXPECT_EQ(channelled.screen.cells, plain.screen.cells);
    EXPECT_EQ(channelled.report, plain.report);
    ASSERT_EQ(channelled.elsewhere.size(), 1u);
    std::vector<std::string> seen;
    for (int row = c.firstRow; row <= 25; ++row)
      seen.push_back(trimmed(rowText(plain.screen, row)));
    EXPECT_EQ(seen.back(), "") << "row 25 stays free";
    seen.pop_back();
    seen.insert(seen.end(), channelled.elsewhere[0].begin(), channelled.elsewhere[0].end());
    ASSERT_EQ(seen.size(), wanted.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
      const std::size_t from = seen[i].find_first_not_of(' ');
      ASSERT_NE(from, std::string::npos) << "line " << i;
      EXPECT_EQ(seen[i].substr(from), wanted[i]) << "line " << i;
    }
    // Each at the column its row would have: the coming events at 3, the almanac at 5.
    const std::vector<std::string>& past = channelled.elsewhere[0];
    ASSERT_EQ(past.size(), wanted.size() - static_cast<std::size_t>(25 - c.firstRow));
    EXPECT_EQ(past.front(), "  " + wanted[wanted.size() - past.size()]);
    EXPECT_EQ(past.back(), "    " + wanted.back());
    // Lines that all fit go nowhere else.
    EXPECT_EQ(runWith(c.latitude, false, true).elsewhere,
              std::vector<std::vector<std::string>>{{}});
  }
}

// An ending signal in an alarm once ended the program at once: rows 4 to 8 stayed empty and no
// report file was written. Now the alarm stops at it (silence, its end), the later agenda texts
// still show without their alarms, the body and the file are made, and the run ends with
// 128 + signal; the screen and the file are those of the run without the signal.
TEST(DailyPass, anEndingSignalInAnAlarmStillFinishesTheReport) {
  const std::vector<std::string> settings = {"SON=1",     "PAUSE=OUI",    "LONG=2.35",
                                             "LAT=48.85", "14/07/96;Feu", "14/07/96;Bal"};
  struct Outcome {
    test::DailyEnd end;
    TextScreen screen;
    std::string report;
    std::vector<SoundRecorder::Event> sounds;
    bool endedAtOnce = false;
  };
  const auto runWith = [&](std::int64_t signalAtMs, int signal) {
    test::TempDir dir;
    test::writeBytes("KAVO.DAT", test::dosLines(settings));
    test::WatchedRun run;
    run.t.clock.set(1996, 7, 14, 8, 30, 0);
    run.console.stopAtMs = 60'000;  // the run without a signal waits in the pause
    run.console.signalAtMs = signalAtMs;
    run.console.signal = signal;
    Outcome o;
    o.end = test::runDaily(run);
    o.screen = test::withoutClock(run.console.screen);  // the pause's clock runs on
    o.report = test::readBytes("kavo.txt");
    o.sounds = run.t.sound.events;
    o.endedAtOnce = run.console.endedAtOnce;
    return o;
  };
  const Outcome whole = runWith(-1, 0);
  ASSERT_EQ(whole.end.how, test::RunEnd::Stopped);
  ASSERT_EQ(std::count(whole.report.begin(), whole.report.end(), '\n'), 11);
  ASSERT_NE(rowText(whole.screen, 8).find(':'), std::string::npos) << "the times are drawn";

  struct Case {
    const char* name;
    std::int64_t atMs;
    int signal;
    int alarmsBegun;
  };
  const Case cases[] = {
      {"SIGINT at the first alarm's start", 0, SIGINT, 1},
      {"SIGTERM mid-tone", 1200, SIGTERM, 1},
      {"SIGHUP in the second alarm", 5000, SIGHUP, 2},
      {"SIGQUIT in the last tone", 3500, SIGQUIT, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome o = runWith(c.atMs, c.signal);
    EXPECT_FALSE(o.endedAtOnce) << "taken in order";
    EXPECT_EQ(o.end.how, test::RunEnd::Finished);
    EXPECT_EQ(o.end.exitCode, 128 + c.signal);
    for (int row = 1; row <= ScreenRows; ++row)
      EXPECT_EQ(rowText(o.screen, row), rowText(whole.screen, row)) << "row " << row;
    EXPECT_EQ(o.report, whole.report);
    // The alarm ends where the signal came, in silence; no later alarm begins.
    ASSERT_GE(o.sounds.size(), 3u);
    const SoundRecorder::Event& off = o.sounds[o.sounds.size() - 2];
    const SoundRecorder::Event& end = o.sounds.back();
    EXPECT_EQ(off.kind, SoundRecorder::Kind::SpeakerOff);
    EXPECT_EQ(end.kind, SoundRecorder::Kind::EndAlarm);
    EXPECT_EQ(end.atMs, c.atMs);
    const auto begun = std::count_if(o.sounds.begin(), o.sounds.end(), [](const auto& e) {
      return e.kind == SoundRecorder::Kind::BeginAlarm;
    });
    EXPECT_EQ(begun, c.alarmsBegun);
  }
}

// A name typed on the base settings screen is a CP437 line of KAVO.DAT; the file it names is made
// in the locale's character set, as a name of a UTF-8 line is.
TEST(DailyPass, anAccentedReportNameIsMadeInTheLocalesCharacterSet) {
  struct Case {
    const char* name;
    std::string line;
    Charset charset;
    std::string fileName;  // bytes
  };
  const Case cases[] = {
      {"typed, UTF-8 locale", "FICHIER=R\x90SUM\x90.TXT", Charset::Utf8,
       "R\xC3\x89SUM\xC3\x89.TXT"},
      {"typed, Latin-1 locale", "FICHIER=R\x90SUM\x90.TXT", Charset::Latin1, "R\xC9SUM\xC9.TXT"},
      {"typed, Latin-9 locale", "FICHIER=R\x90SUM\x90.TXT", Charset::Latin9, "R\xC9SUM\xC9.TXT"},
      {"UTF-8 line, UTF-8 locale", "FICHIER=RÉSUMÉ.TXT", Charset::Utf8, "R\xC3\x89SUM\xC3\x89.TXT"},
      {"UTF-8 line, Latin-1 locale", "FICHIER=RÉSUMÉ.TXT", Charset::Latin1, "R\xC9SUM\xC9.TXT"},
      {"a character Latin-1 lacks: the UTF-8 bytes", "FICHIER=\xE2\x82\xAC.TXT", Charset::Latin1,
       "\xE2\x82\xAC.TXT"},
      {"Latin-9 has the euro", "FICHIER=\xE2\x82\xAC.TXT", Charset::Latin9, "\xA4.TXT"},
      {"ASCII locale: the UTF-8 bytes", "FICHIER=R\x90SUM\x90", Charset::Ascii,
       "R\xC3\x89SUM\xC3\x89"},
      {"an empty extension, typed", "FICHIER=CTEXT.", Charset::Utf8, "CTEXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    test::writeBytes("KAVO.DAT", test::dosLines({"SON=0", c.line}));
    TestDevices t;
    t.clock.set(1996, 7, 14, 8, 30, 0);
    RunOptions options;
    options.nameCharset = c.charset;
    EXPECT_EQ(test::runDaily(t, options).how, test::RunEnd::Finished);
    std::vector<std::string> expected = {"KAVO.DAT", c.fileName};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(test::filesIn(), expected);
  }
}

}  // namespace
}  // namespace kavo
