// The changes of the settings file KAVO.DAT that the configuration screens make, each through
// the change engine (settings/settings_change.h) and so through the backup file KAVO.BAK, and the
// creation of the file with its default lines. Every change takes typed values; nothing here
// touches the screen.
#pragma once

#include <optional>
#include <string_view>

#include "agenda/agenda_lines.h"
#include "calendar/date.h"
#include "files/change_lock.h"
#include "files/folder.h"
#include "geo/place.h"
#include "settings/settings.h"
#include "settings/settings_change.h"
#include "settings/settings_reader.h"

namespace kavo {

// True when a file of that name would be KAVO.DAT or KAVO.BAK: the same file through any
// link, or the same name in this directory in any case.
bool isSettingsFileName(const Folder& folder, std::string_view name);
// Creates KAVO.DAT with its six default lines, under the lock of the changes; a KAVO.DAT made
// meanwhile by another session stays as it is.
void createDefaultSettingsFile(const Folder& folder, const LockWait& wait = {});
// The changes of the options write what the screen confirmed: every line of an option's key, in
// any case, becomes its answer (so that repeated lines read back as the answer), and an option
// without a line gets one after the last line; every other byte stays.
// Rewrites the PAUSE=, COULEUR=, SON= and FICHIER= lines from the base settings screen's answers.
void saveBaseOptions(const Folder& folder, bool pauseEnabled, bool colourEnabled,
                     SoundMode soundMode, std::string_view reportName,
                     std::string_view reportExtension, const LockWait& wait = {});
// Rewrites the LONG= and LAT= lines with the place (formatCoordinateText); without one, passes
// the file through unchanged.
void saveCoordinates(const Folder& folder, const std::optional<Place>& place,
                     const LockWait& wait = {});
// Rewrites the HEURE=, FETES=, SEMAINE=, CODAGE=, RAPPEL= and ALMANACH= lines (blanks around the
// key allowed) from the options screen's answers, the other fields of options unused.
void saveOptions(const Folder& folder, const Settings& options, const LockWait& wait = {});
// Drops agenda lines dated before today and appends the entry's line.
void addAgendaEntry(const Folder& folder, const AgendaEntry& entry, const Date& today,
                    const LockWait& wait = {});
// Drops the one line of the list of coming events, when the line of its place still reads the
// same (another session may have changed the file); true when it was dropped. Otherwise
// nothing is written, KAVO.DAT and KAVO.BAK stay as they are.
bool deleteAgendaLine(const Folder& folder, const ComingAgendaLine& line,
                      const LockWait& wait = {});
// Drops agenda lines dated before today and deletes KAVO.BAK (already gone is no error); when no
// line is dropped, KAVO.DAT and KAVO.BAK stay as they are.
void purgePastAgendaEntries(const Folder& folder, const Date& today, const LockWait& wait = {});

}  // namespace kavo
