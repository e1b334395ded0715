/*
 * Checks how kavo's command line is read, mostly by running tables of argument lists through
 * parseCommandLine. The result carries either a fault message in error or the settings in line,
 * and the large table leaves line alone where a fault is expected. optionsOn shrinks the settings
 * to a few letters so that one row can state them. Day counts, coordinates and dates need their
 * exact values checked, so they have tests of their own, and the date forms go straight to
 * parseReportDay. The last test splits the help text into lines and checks their content, order
 * and width.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace kavo {
namespace {

// What a command line should give: the options that are on (as letters, in this order: D date,
// P place, S no sound, W no pause, F folder, A agenda, H help, V version), the mode arguments,
// or the message of its fault.
struct OptionCase {
  // Shown by SCOPED_TRACE when a check in the row fails.
  const char* name;
  std::vector<std::string> args;
  std::string on;
  // The default lets a row that expects no mode arguments leave them out; the check still runs and
  // then demands an empty list.
  std::vector<std::string> modeArguments = {};
  // Empty means the row must parse without fault. When it holds a message, on and modeArguments
  // are not compared.
  std::string error = "";
};

// Letters come out in the order of these tests, not in that of the arguments: --dir=x followed by
// --no-sound gives "SF". A value counts only by its presence, so a wrong folder or date would pass
// here. --jours has no letter; its accepted values are checked through line.days in
// daysFromOneToALeapYear.
std::string optionsOn(const CommandLine& line) {
  std::string on;
  if (line.date) on += 'D';
  if (line.run.place) on += 'P';
  if (line.run.noSound) on += 'S';
  if (line.run.noPause) on += 'W';
  if (line.folder) on += 'F';
  if (line.agendaDays) on += 'A';
  if (line.help) on += 'H';
  if (line.version) on += 'V';
  return on;
}

TEST(CommandLineOptions, eachAloneTogetherAndAroundTheModeArgument) {
  // Options are read up to the first word that is not one, or up to "--", which is itself dropped:
  // --no-pause -- --help gives W and the mode argument --help. An option that requires a value
  // takes the next word whatever it looks like, so --dir --no-sound sets only the folder.
  // --agenda's value is optional and must follow "=", which leaves the 7 of "--agenda 7" as a mode
  // argument. Messages show control bytes as \x and two hex digits, a bell as \x07, so that the
  // terminal does not act on them.
  const OptionCase cases[] = {
      {"nothing", {}, ""},
      {"--date=", {"--date=2026-07-14"}, "D"},
      {"--date and its value apart", {"--date", "14/07/2026"}, "D"},
      {"--place=", {"--place=JN18"}, "P"},
      {"--place and its value apart", {"--place", "48.85,2.35"}, "P"},
      {"--no-sound", {"--no-sound"}, "S"},
      {"--no-pause", {"--no-pause"}, "W"},
      {"--dir=", {"--dir=/srv/kavo"}, "F"},
      {"--dir and its value apart", {"--dir", "/srv/kavo"}, "F"},
      {"--agenda", {"--agenda"}, "A"},
      {"--agenda=", {"--agenda=366"}, "A"},
      {"--agenda takes no value apart", {"--agenda", "7"}, "A", {"7"}},
      {"--help", {"--help"}, "H"},
      {"--version", {"--version"}, "V"},
      {"all of them",
       {"--date=2026-07-14", "--place", "JN18ET", "--no-sound", "--no-pause", "--dir", "x",
        "--help", "--version"},
       "DPSWFHV"},
      {"options before /CONFIG", {"--dir=x", "--no-sound", "/CONFIG"}, "SF", {"/CONFIG"}},
      {"options after /CONFIG are its", {"/CONFIG", "--no-sound"}, "", {"/CONFIG", "--no-sound"}},
      {"options after a usage word", {"x", "--help"}, "", {"x", "--help"}},
      {"-- ends the options", {"--no-pause", "--", "--help"}, "W", {"--help"}},
      {"-- alone", {"--"}, ""},
      {"-- then /CONFIG", {"--", "/CONFIG"}, "", {"/CONFIG"}},
      {"a second -- is a mode argument", {"--", "--"}, "", {"--"}},
      {"one dash is no option", {"-h"}, "", {"-h"}},
      {"a lone dash", {"-"}, "", {"-"}},
      {"a value apart may begin with --", {"--dir", "--no-sound"}, "F"},
      {"given twice", {"--no-sound", "--no-sound"}, "S"},
      {"unknown", {"--x"}, "", {}, "kavo: option inconnue « --x »"},
      {"unknown with a value", {"--x=1"}, "", {}, "kavo: option inconnue « --x »"},
      {"names are lower case", {"--VERSION"}, "", {}, "kavo: option inconnue « --VERSION »"},
      {"no abbreviation", {"--no-s"}, "", {}, "kavo: option inconnue « --no-s »"},
      {"a name without dashes between",
       {"--nosound"},
       "",
       {},
       "kavo: option inconnue « --nosound »"},
      {"unknown after a good one",
       {"--no-sound", "--quiet", "/CONFIG"},
       "",
       {},
       "kavo: option inconnue « --quiet »"},
      {"an empty name", {"--=x"}, "", {}, "kavo: option inconnue « -- »"},
      {"a value for a switch",
       {"--version=2"},
       "",
       {},
       "kavo: l'option « --version » ne prend pas de valeur"},
      {"an empty value for a switch",
       {"--no-pause="},
       "",
       {},
       "kavo: l'option « --no-pause » ne prend pas de valeur"},
      {"a value missing at the end",
       {"--date"},
       "",
       {},
       "kavo: l'option « --date » demande une valeur"},
      {"--dir missing its value",
       {"--no-sound", "--dir"},
       "",
       {},
       "kavo: l'option « --dir » demande une valeur"},
      {"a day that does not exist",
       {"--date=2026-02-30"},
       "",
       {},
       "kavo: date invalide « 2026-02-30 »"},
      {"not a date", {"--date", "demain"}, "", {}, "kavo: date invalide « demain »"},
      {"an empty date", {"--date="}, "", {}, "kavo: date invalide «  »"},
      {"not a place", {"--place=Paris"}, "", {}, "kavo: lieu invalide « Paris »"},
      {"no days", {"--agenda=0"}, "", {}, "kavo: nombre de jours invalide « 0 »"},
      {"too many days", {"--agenda=367"}, "", {}, "kavo: nombre de jours invalide « 367 »"},
      {"days not a number", {"--agenda=7j"}, "", {}, "kavo: nombre de jours invalide « 7j »"},
      {"an empty number of days", {"--agenda="}, "", {}, "kavo: nombre de jours invalide «  »"},
      {"a long number of days",
       {"--agenda=0001"},
       "",
       {},
       "kavo: nombre de jours invalide « 0001 »"},
      {"a place out of range", {"--place", "91,0"}, "", {}, "kavo: lieu invalide « 91,0 »"},
      {"no days", {"--jours=0"}, "", {}, "kavo: nombre de jours invalide « 0 »"},
      {"more days than a leap year",
       {"--jours=367"},
       "",
       {},
       "kavo: nombre de jours invalide « 367 »"},
      {"days of four digits",
       {"--jours", "0001"},
       "",
       {},
       "kavo: nombre de jours invalide « 0001 »"},
      {"days less than none", {"--jours=-1"}, "", {}, "kavo: nombre de jours invalide « -1 »"},
      {"no number of days", {"--jours="}, "", {}, "kavo: nombre de jours invalide «  »"},
      {"terminal escapes in a value",
       {"--date=\x1b]0;X\a\x1b[2J"},
       "",
       {},
       "kavo: date invalide « \\x1b]0;X\\x07\\x1b[2J »"},
      {"a line feed in a value", {"--place=1\n2"}, "", {}, "kavo: lieu invalide « 1\\x0a2 »"},
      {"an escape in an option's name",
       {"--\x1b[2J"},
       "",
       {},
       "kavo: option inconnue « --\\x1b[2J »"},
  };
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ParsedCommandLine parsed = parseCommandLine(c.args);
    if (!c.error.empty()) {
      // Must be an ASSERT, as the next line dereferences the message. It also leaves the whole
      // test, so later rows do not run after such a failure.
      ASSERT_TRUE(parsed.error);
      EXPECT_EQ(*parsed.error, c.error);
      continue;
    }
    // The message is streamed only when the assertion fails, which is when there is one to
    // dereference.
    ASSERT_FALSE(parsed.error) << *parsed.error;
    EXPECT_EQ(optionsOn(parsed.line), c.on);
    EXPECT_EQ(parsed.line.modeArguments, c.modeArguments);
  }
}

TEST(CommandLineOptions, agendaDaysAre31OrTheValue) {
  // A bare --agenda means 31 days. The other two values are the ends of the accepted range; the
  // table above refuses 0 and 367.
  EXPECT_EQ(parseCommandLine({"--agenda"}).line.agendaDays, 31);
  EXPECT_EQ(parseCommandLine({"--agenda=1"}).line.agendaDays, 1);
  EXPECT_EQ(parseCommandLine({"--agenda=366", "--date=2026-07-14"}).line.agendaDays, 366);
}

TEST(CommandLineOptions, valuesTakeTheLastOfTwo) {
  // Each option is given twice, in both forms for --dir and --date, so the later one must win
  // whichever way its value is attached.
  const ParsedCommandLine parsed =
      parseCommandLine({"--dir=a", "--place=JN18", "--date", "2026-07-14", "--dir", "b",
                        "--place=-33.86,151.21", "--date=01/01/2027"});
  ASSERT_FALSE(parsed.error);
  EXPECT_EQ(parsed.line.folder, "b");
  ASSERT_TRUE(parsed.line.run.place);
  EXPECT_DOUBLE_EQ(parsed.line.run.place->latitudeNorthDeg, -33.86);
  EXPECT_DOUBLE_EQ(parsed.line.run.place->longitudeEastDeg, 151.21);
  EXPECT_EQ(parsed.line.date, (Date{2027, 1, 1}));
}

// --jours takes 1 to 366 days, with --date or without.
TEST(CommandLineOptions, daysFromOneToALeapYear) {
  // A leading zero is accepted in "07", while the table above refuses the four digits of "0001".
  const std::pair<std::vector<std::string>, int> cases[] = {
      {{"--jours=1"}, 1},
      {{"--jours", "366"}, 366},
      {{"--jours=07", "--date=2027-03-25"}, 7},
      {{"--jours=2", "--jours=31"}, 31},
  };
  for (const auto& [args, days] : cases) {
    // Names the row by its first argument, so each list here needs at least one.
    SCOPED_TRACE(args.front());
    const ParsedCommandLine parsed = parseCommandLine(args);
    ASSERT_FALSE(parsed.error) << *parsed.error;
    EXPECT_EQ(parsed.line.days, days);
  }
  // Without --jours the count stays unset rather than taking a default, unlike the 31 of a bare
  // --agenda.
  EXPECT_FALSE(parseCommandLine({"--date=2027-03-25"}).line.days);
}

TEST(CommandLineOptions, datesInBothFormsThatExist) {
  struct DateCase {
    const char* text;
    // Empty when the text must be refused.
    std::optional<Date> day;
  };
  // The separator picks the form: hyphens put the year first, slashes the day, and both separators
  // must agree. The year takes four digits, the month and day one or two, with no sign or space
  // around them. 29/02/2000 exists because a century divisible by 400 is a leap year.
  const DateCase cases[] = {
      {"2026-07-14", Date{2026, 7, 14}},
      {"14/07/2026", Date{2026, 7, 14}},
      {"2028-02-29", Date{2028, 2, 29}},
      {"29/02/2000", Date{2000, 2, 29}},
      {"2027-02-29", std::nullopt},  // not a leap year
      {"2026-04-31", std::nullopt},
      {"2026-12-31", Date{2026, 12, 31}},
      {"2026-13-01", std::nullopt},
      {"2026-00-10", std::nullopt},
      {"2026-01-00", std::nullopt},
      {"1901-01-01", Date{1901, 1, 1}},  // the years the program's calendar gives right
      {"2099-12-31", Date{2099, 12, 31}},
      {"1900-03-01", std::nullopt},
      {"2100-02-28", std::nullopt},
      {"2027-3-5", Date{2027, 3, 5}},  // one-digit months and days
      {"5/3/2027", Date{2027, 3, 5}},
      {"05/3/2027", Date{2027, 3, 5}},
      {"2027-03-5", Date{2027, 3, 5}},
      {"2026-7-014", std::nullopt},
      {"2026--14", std::nullopt},
      {"/7/2026", std::nullopt},
      {"14/7/", std::nullopt},
      {"14/7/2026/1", std::nullopt},
      {"2026-07/14", std::nullopt},
      {"14/07-2026", std::nullopt},
      {"14-07-2026", std::nullopt},
      {"2026/07/14", std::nullopt},
      {"14/07/26", std::nullopt},
      {"2026-07-14 ", std::nullopt},
      {"+026-07-14", std::nullopt},
  };
  for (const DateCase& c : cases) {
    SCOPED_TRACE(c.text);
    // Compares the optionals whole: a refused date must equal nullopt, and an accepted one must
    // match in year, month and day.
    EXPECT_EQ(parseReportDay(c.text), c.day);
  }
}

// The usage line, the mode arguments, one line for each option in order, where KAVO.DAT is
// found and the time scale with the way to local time; every line fits the screen.
TEST(CommandLineOptions, helpNamesTheModesTheFilesAndTheTimeScale) {
  const std::string help = helpText();
  // The splitting loop relies on this. Without a final line feed, find would return npos, end + 1
  // would wrap to 0 and the loop would start over without end.
  ASSERT_TRUE(help.ends_with('\n'));
  std::vector<std::string> lines;
  // Each line is stored without its line feed, and the last feed adds no empty line: "a\nb\n"
  // gives "a" and "b", then start reaches 4, the size.
  for (std::size_t start = 0, end; start < help.size(); start = end + 1) {
    end = help.find('\n', start);
    lines.push_back(help.substr(start, end - start));
  }
  // The character after each name is part of the check: "=" for a required value, "[=" for an
  // optional one, a space for a switch.
  const char* names[] = {"--date=", "--jours=",   "--place=", "--no-sound ", "--no-pause ",
                         "--dir=",  "--agenda[=", "--help ",  "--version "};
  std::vector<std::string> optionLines;
  std::copy_if(lines.begin(), lines.end(), std::back_inserter(optionLines),
               [](const std::string& l) { return l.starts_with("  --"); });
  // Stops before the loop below could index past names, and fails when an option is added to the
  // help but not here.
  ASSERT_EQ(optionLines.size(), std::size(names));
  for (std::size_t i = 0; i < optionLines.size(); ++i)
    EXPECT_TRUE(optionLines[i].starts_with(std::string("  ") + names[i])) << optionLines[i];
  EXPECT_EQ(lines.front(), "Usage : kavo [OPTION]... [/CONFIG | /SETUP]");
  for (const char* named :
       {"  /CONFIG, /SETUP ", "KAVO.DAT", "--dir", "KAVO_DIR", "dossier courant",
        "temps universel (GMT)", "HEURE=LOCALE", "kavo /CONFIG, menu OPTIONS"})
    EXPECT_NE(help.find(named), std::string::npos) << named;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    // Columns, not bytes: the accents take two bytes of UTF-8 each.
    std::size_t columns = 0;
    // Counts the bytes that begin a character, since UTF-8 continuation bytes have 10 as their top
    // bits. For "é", bytes C3 A9, the mask gives C0, counted, then 80, not counted: one column.
    for (const char ch : lines[i]) columns += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    EXPECT_LE(columns, 80u);
  }
}

}  // namespace
}  // namespace kavo
