/*
 * Picks the daily report, the configuration or the usage screen, and turns the end of whichever
 * ran into an exit code. runProgram sets the starting colours, then hands over to
 * dispatchCommandLine when there is a mode argument and to the daily computation otherwise. Both
 * branches of the dispatch finish in leaveProgram, and the ProgramEnd that unwinds from there is
 * caught back in runProgram. agendaListText stands apart from that path: it draws nothing and only
 * builds text.
 */
#include "app/entry.h"

#include <optional>

#include "calendar/calendar.h"
#include "config/config_menu.h"
#include "daily/daily_run.h"
#include "daily/program_exit.h"
#include "devices/devices.h"
#include "files/program_end.h"
#include "machine/clock.h"
#include "settings/settings_reader.h"
#include "terminal/colours.h"
#include "terminal/cursor.h"
#include "text/cp437.h"
#include "text/text_helpers.h"
#include "text/version.h"

namespace kavo {
namespace {

// The usage screen, (column, row): the banner, the two command lines, the key prompt.
constexpr int BannerColumn = 5, BannerRow = 19;
constexpr int CommandsColumn = 1, FirstCommandRow = 21, SecondCommandRow = 22;
constexpr int PromptColumn = 29, PromptRow = 24;

}  // namespace

RunMode runModeOf(const std::vector<std::string>& modeArguments) {
  if (modeArguments.empty()) return RunMode::Daily;
  // Cut, then put in capitals, so "/config" matches "/CONFIG"; an empty first argument matches
  // neither word and gives Usage.
  const std::string first = upperCase(cutTo(modeArguments.front(), ShortTextCapacity));
  if (first == "/SETUP" || first == "/CONFIG") return RunMode::Configuration;
  return RunMode::Usage;
}

std::string versionLine() { return "kavo " + std::string(ProgramVersion) + "\n"; }

int runProgram(Devices& dev, const Folder& folder, const CommandLine& line) {
  // Another day is the daily run's alone: the configuration keeps today for its agenda.
  const bool otherDay = line.date && line.modeArguments.empty();
  // Declared outside the try block because daily refers to this clock for the whole run; it stays
  // empty unless another day is asked for.
  std::optional<FixedDateClock> otherDayClock;
  if (otherDay) otherDayClock.emplace(dev.clock, line.date->year, line.date->month, line.date->day);
  Devices daily{dev.console, otherDay ? *otherDayClock : dev.clock, dev.mouse, dev.sound};
  RunOptions options = line.run;
  // Set on the copy, so the caller's line.run keeps its own switches.
  if (otherDay) options.noSound = options.noPause = options.noReportFile = true;
  try {
    Console& con = dev.console;
    setTextColour(con, isColourMode(con) ? DosColour::Yellow : DosColour::White);
    setTextBackground(con, DosColour::Black);
    hideCursor(con);
    // Does not return, so the daily computation below runs only without mode arguments. It gets
    // dev, with the real clock, not daily.
    if (!line.modeArguments.empty()) dispatchCommandLine(dev, folder, line.modeArguments);
    runDailyComputation(daily, folder, options);
  } catch (const ProgramEnd& end) {
    return end.exitCode;
  }
}

std::string agendaListText(const Folder& folder, const Date& first, int days) {
  std::string text;
  for (const AgendaEvent& event : readAgendaEvents(folder, first, days)) {
    const Date& d = event.date;
    // 5 March 2027 gives "2027-03-05 " and then the text.
    text += std::to_string(d.year) + "-" + twoDigits(d.month) + "-" + twoDigits(d.day) + " " +
            controlsMarked(event.text) + "\n";
  }
  return text;
}

void dispatchCommandLine(Devices& dev, const Folder& folder, const std::vector<std::string>& args) {
  // Before any settings are read: the exits take the report's colours of a colour screen.
  if (runModeOf(args) == RunMode::Configuration) {
    dev.console.ownScreen = true;  // its screens leave the user's screen as it was
    runConfiguration(dev, folder);
    leaveProgram(dev.console, ColourSet);
  }
  // Reached for every mode but Configuration, so an empty args would show the usage screen too.
  showUsage(dev);
}

void showUsage(Devices& dev) {
  Console& con = dev.console;
  clearScreen(con);
  gotoXY(con, BannerColumn, BannerRow);
  writeText(con, std::string(VersionText) + cp437(",    Programme d'éphéméride"));
  writeLine(con);
  writeLine(con);
  gotoXY(con, CommandsColumn, FirstCommandRow);
  writeText(con, cp437("tapez   \"KAVO\"         :   pour lancer le programme"));
  writeLine(con);
  gotoXY(con, CommandsColumn, SecondCommandRow);
  writeText(con,
            cp437("        \"KAVO /CONFIG\" :   pour configurer le programme et obtenir l'aide"));
  writeLine(con);
  // Set after the command lines are written, so that only the prompt blinks.
  setTextColour(con, DosColour::BlinkingYellow);
  gotoXY(con, PromptColumn, PromptRow);
  writeText(con, cp437("Appuyez sur une touche ..."));
  readDeviceKey(con);
  leaveProgram(con, ColourSet);
}

}  // namespace kavo
