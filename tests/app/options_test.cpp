#include "app/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kavo {
namespace {

// What a command line should give: the options that are on (as letters, in this order: D date,
// P place, S no sound, W no pause, F folder, H help, V version), the mode arguments, or the
// message of its fault.
struct OptionCase {
  const char* name;
  std::vector<std::string> args;
  std::string on;
  std::vector<std::string> modeArguments = {};
  std::string error = "";
};

std::string optionsOn(const CommandLine& line) {
  std::string on;
  if (line.date) on += 'D';
  if (line.run.place) on += 'P';
  if (line.run.noSound) on += 'S';
  if (line.run.noPause) on += 'W';
  if (line.folder) on += 'F';
  if (line.help) on += 'H';
  if (line.version) on += 'V';
  return on;
}

TEST(CommandLineOptions, eachAloneTogetherAndAroundTheModeArgument) {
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
      {"a place out of range", {"--place", "91,0"}, "", {}, "kavo: lieu invalide « 91,0 »"},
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
      ASSERT_TRUE(parsed.error);
      EXPECT_EQ(*parsed.error, c.error);
      continue;
    }
    ASSERT_FALSE(parsed.error) << *parsed.error;
    EXPECT_EQ(optionsOn(parsed.line), c.on);
    EXPECT_EQ(parsed.line.modeArguments, c.modeArguments);
  }
}

TEST(CommandLineOptions, valuesTakeTheLastOfTwo) {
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

TEST(CommandLineOptions, datesInBothFormsThatExist) {
  struct DateCase {
    const char* text;
    std::optional<Date> day;
  };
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
      {"2026-7-14", std::nullopt},
      {"14/7/2026", std::nullopt},
      {"14-07-2026", std::nullopt},
      {"2026/07/14", std::nullopt},
      {"14/07/26", std::nullopt},
      {"2026-07-14 ", std::nullopt},
      {"+026-07-14", std::nullopt},
  };
  for (const DateCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parseReportDay(c.text), c.day);
  }
}

TEST(CommandLineOptions, helpHasOneLineForEachOptionThatFitsTheScreen) {
  const std::string help = helpText();
  ASSERT_TRUE(help.ends_with('\n'));
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; start < help.size(); start = end + 1) {
    end = help.find('\n', start);
    lines.push_back(help.substr(start, end - start));
  }
  const char* names[] = {"--date=", "--place=", "--no-sound ", "--no-pause ",
                         "--dir=",  "--help ",  "--version "};
  ASSERT_EQ(lines.size(), std::size(names));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    EXPECT_TRUE(lines[i].starts_with(std::string("  ") + names[i]));
    // Columns, not bytes: the accents take two bytes of UTF-8 each.
    std::size_t columns = 0;
    for (const char ch : lines[i]) columns += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    EXPECT_LE(columns, 80u);
  }
}

}  // namespace
}  // namespace kavo
