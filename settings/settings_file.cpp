#include "settings/settings_file.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "files/change_lock.h"
#include "files/file_names.h"
#include "files/file_replacement.h"
#include "geo/locator.h"
#include "settings/option_lines.h"
#include "settings/settings_change.h"
#include "text/text_helpers.h"

namespace kavo {
namespace {

// One option a change writes: the key its lines are told by and the line of the answer.
struct OptionAnswer {
  std::string key;
  std::string line;
};
// True when the line is one of the key's.
using KeyTest = bool (*)(std::string_view line, std::string_view key);

// The options of the base settings and coordinates screens: the key with its "=" that the line
// begins with, in any case, as the options are read.
bool beginsWithKey(std::string_view line, std::string_view key) {
  return upperCase(characters(line, 0, key.size())) == key;
}

// The options of the options screen: the key as they are read, blanks around it.
bool isOptionLineOf(std::string_view line, std::string_view key) {
  const std::optional<OptionLine> option = optionLineOf(line);
  return option && option->key == key;
}

// Rewrites every line of each answer's key with the answer, so that however many there are the
// file reads back as the answer, and adds the answers that have no line after the last line.
void saveAnswers(const Folder& folder, const LockWait& wait,
                 const std::vector<OptionAnswer>& answers, KeyTest isLineOf) {
  // Every answer until a line of its key is seen; the engine reads it after the last line.
  std::vector<std::string> missing;
  const auto allMissing = [&] {
    missing.resize(answers.size());
    std::transform(answers.begin(), answers.end(), missing.begin(),
                   [](const OptionAnswer& a) { return a.line; });
  };
  allMissing();
  const auto rule = [&](std::string_view line, std::string& replacement) {
    for (const OptionAnswer& a : answers) {
      if (!isLineOf(line, a.key)) continue;
      std::erase(missing, a.line);
      replacement = a.line;
      return LineChange::Replace;
    }
    return LineChange::Keep;
  };
  changeSettingsFile(folder, wait, rule, missing, Backup::Kept, Unchanged::Rewritten, allMissing);
}

// Drops agenda lines dated before today; keeps every other line.
LineRule dropPastAgendaLines(const Date& today) {
  return [today](std::string_view line, std::string&) {
    return isPastAgendaLine(line, today) ? LineChange::Drop : LineChange::Keep;
  };
}

}  // namespace

bool isSettingsFileName(const Folder& folder, std::string_view name) {
  return sameFileAsAny(folder, name, {SettingsFileName, BackupFileName});
}

void createDefaultSettingsFile(const Folder& folder, const LockWait& wait) {
  // Under the lock of the changes: a session that started at the same time made it already.
  const ChangeLock lock(folder, SettingsFileName, wait);
  if (fileExists(folder, SettingsFileName)) return;
  // Never over a file that is there but could not be opened: that would lose the user's lines.
  createTextFile(folder, SettingsFileName,
                 {"PAUSE=OUI", "COULEUR=OUI", "SON=1", "FICHIER=KAVO.TXT", "LONG=", "LAT="});
}

void saveBaseOptions(const Folder& folder, bool pauseEnabled, bool colourEnabled,
                     SoundMode soundMode, std::string_view reportName,
                     std::string_view reportExtension, const LockWait& wait) {
  const auto yesNo = [](bool yes) { return std::string(yes ? "OUI" : "NON"); };
  const char soundDigit = static_cast<char>('0' + static_cast<int>(soundMode));
  saveAnswers(folder, wait,
              {{"PAUSE=", "PAUSE=" + yesNo(pauseEnabled)},
               {"COULEUR=", "COULEUR=" + yesNo(colourEnabled)},
               {"SON=", std::string("SON=") + soundDigit},
               {"FICHIER=", "FICHIER=" + trim(reportName) + "." + trim(reportExtension)}},
              beginsWithKey);
}

void saveCoordinates(const Folder& folder, const std::optional<Place>& place,
                     const LockWait& wait) {
  // Without a place nothing changes: the file passes through the backup as it stands.
  std::vector<OptionAnswer> answers;
  if (place) {
    answers = {{"LONG=", "LONG=" + formatCoordinateText(place->longitudeEastDeg)},
               {"LAT=", "LAT=" + formatCoordinateText(place->latitudeNorthDeg)}};
  }
  saveAnswers(folder, wait, answers, beginsWithKey);
}

void saveOptions(const Folder& folder, const Settings& options, const LockWait& wait) {
  std::vector<OptionAnswer> answers;
  for (const OptionLine& o : optionValuesOf(options))
    answers.push_back({o.key, o.key + "=" + o.value});
  saveAnswers(folder, wait, answers, isOptionLineOf);
}

void addAgendaEntry(const Folder& folder, const AgendaEntry& entry, const Date& today,
                    const LockWait& wait) {
  changeSettingsFile(folder, wait, dropPastAgendaLines(today), {agendaLine(entry)});
}

bool deleteAgendaLine(const Folder& folder, const ComingAgendaLine& line, const LockWait& wait) {
  std::size_t index = 0;
  bool deleted = false;
  // A line no longer at its place: nothing is written, KAVO.BAK keeps the last real change.
  changeSettingsFile(
      folder, wait,
      [&](std::string_view text, std::string&) {
        const bool thisOne = index++ == line.lineIndex && text == line.line;
        deleted = deleted || thisOne;
        return thisOne ? LineChange::Drop : LineChange::Keep;
      },
      {}, Backup::Kept, Unchanged::LeftAlone,
      [&] {
        index = 0;
        deleted = false;
      });
  return deleted;
}

void purgePastAgendaEntries(const Folder& folder, const Date& today, const LockWait& wait) {
  changeSettingsFile(folder, wait, dropPastAgendaLines(today), {}, Backup::Deleted);
}

}  // namespace kavo
