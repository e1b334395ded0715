#include "settings/settings_file.h"

#include "files/change_lock.h"
#include "files/file_names.h"
#include "files/file_replacement.h"
#include "settings/settings_change.h"
#include "text/text_helpers.h"

namespace kavo {
namespace {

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
  const auto yesNo = [](bool yes) { return yes ? "OUI" : "NON"; };
  const std::string reportLine = "FICHIER=" + trim(reportName) + "." + trim(reportExtension);
  const char soundDigit = static_cast<char>('0' + static_cast<int>(soundMode));
  changeSettingsFile(folder, wait, [&](std::string_view line, std::string& replacement) {
    if (line.starts_with("PAUSE=")) {
      replacement = std::string("PAUSE=") + yesNo(pauseEnabled);
    } else if (line.starts_with("COULEUR=")) {
      replacement = std::string("COULEUR=") + yesNo(colourEnabled);
    } else if (line.starts_with("SON=")) {
      replacement = std::string("SON=") + soundDigit;
    } else if (line.starts_with("FICHIER=")) {
      replacement = reportLine;
    } else {
      return LineChange::Keep;
    }
    return LineChange::Replace;
  });
}

void saveCoordinates(const Folder& folder, const Coordinates& place, const LockWait& wait) {
  changeSettingsFile(folder, wait, [&](std::string_view line, std::string& replacement) {
    if (place.ok && line.starts_with("LONG=")) {
      replacement = "LONG=" + formatCoordinateText(place.longitudeEastDeg);
    } else if (place.ok && line.starts_with("LAT=")) {
      replacement = "LAT=" + formatCoordinateText(place.latitudeDeg);
    } else {
      return LineChange::Keep;
    }
    return LineChange::Replace;
  });
}

void addAgendaEntry(const Folder& folder, const AgendaEntry& entry, const Date& today,
                    const LockWait& wait) {
  changeSettingsFile(folder, wait, dropPastAgendaLines(today), agendaLine(entry));
}

bool deleteAgendaLine(const Folder& folder, const ComingAgendaLine& line, const LockWait& wait) {
  std::size_t index = 0;
  bool deleted = false;
  changeSettingsFile(folder, wait, [&](std::string_view text, std::string&) {
    const bool thisOne = index++ == line.lineIndex && text == line.line;
    deleted = deleted || thisOne;
    return thisOne ? LineChange::Drop : LineChange::Keep;
  });
  return deleted;
}

void purgePastAgendaEntries(const Folder& folder, const Date& today, const LockWait& wait) {
  changeSettingsFile(folder, wait, dropPastAgendaLines(today), std::nullopt, Backup::Deleted);
}

}  // namespace kavo
