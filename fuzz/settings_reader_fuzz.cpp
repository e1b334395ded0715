// Arbitrary bytes as the settings file KAVO.DAT: the options read by readSettingsOfDay, the agenda
// alert on a memory console, and three changes. After each change KAVO.BAK is the file as it
// was, byte for byte; one that concerns no line gives back every line as read; one that sets
// the place replaces the LONG= and LAT= lines and leaves every other line byte for byte; the
// purge may drop past agenda lines only. tests/suites/fuzz.sh also runs it on inputs of several
// megabytes.
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agenda/agenda_lines.h"
#include "daily/agenda_alert.h"
#include "daily/day_report.h"
#include "daily/report_texts.h"
#include "devices/memory_devices.h"
#include "files/dos_files.h"
#include "files/folder.h"
#include "files/internal.h"
#include "settings/internal.h"
#include "settings/settings_file.h"
#include "settings/settings_reader.h"
#include "text/text_helpers.h"

namespace {

const kavo::Folder Here = kavo::currentFolder();

std::string scratchDirectory;

void removeScratchDirectory() {
  for (const char* name : {"KAVO.DAT", "KAVO.BAK"}) unlink((scratchDirectory + "/" + name).c_str());
  rmdir(scratchDirectory.c_str());
}

// A scratch directory on a memory file system when there is one (the changes flush to disk),
// made the current directory once and removed at exit. Paths given to the fuzzer (corpus,
// artifacts) must therefore be absolute.
void enterScratchDirectory() {
  if (!scratchDirectory.empty()) return;
  const char* tmp = std::getenv("TMPDIR");
  const std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : tmp ? tmp : "/tmp";
  std::string dir = base + "/kavo-fuzz-XXXXXX";
  if (!mkdtemp(dir.data()) || chdir(dir.c_str()) != 0) std::abort();
  scratchDirectory = dir;
  std::atexit(removeScratchDirectory);
}

void require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "settings_reader_fuzz: %s\n", what);
    std::abort();
  }
}

std::string fileBytes(std::string_view name) {
  std::string bytes;
  const int fd = open(std::string(name).c_str(), O_RDONLY | O_CLOEXEC);
  require(fd >= 0, "cannot open a file");
  char block[65536];
  for (ssize_t n; (n = read(fd, block, sizeof block)) > 0;)
    bytes.append(block, static_cast<std::size_t>(n));
  close(fd);
  return bytes;
}

void writeFile(const char* name, const std::uint8_t* data, std::size_t size) {
  const int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  require(fd >= 0, "cannot create the file");
  require(write(fd, data, size) == static_cast<ssize_t>(size), "cannot write the file");
  close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kavo;
  enterScratchDirectory();
  unlink("KAVO.BAK");
  writeFile("KAVO.DAT", data, size);

  TestDevices t;
  t.clock.set(1996, 7, 14, 8, 30);
  const Date today{1996, 7, 14};
  const SettingsReading read = readSettingsOfDay(Here, today);
  const Settings& s = read.settings;
  // At most the line's characters, each at most a four-byte UTF-8 sequence.
  require(s.reportFile.size() <= 4 * TextLineCapacity, "report file name over the line's length");
  require(s.coordinateLines != CoordinateLines::NotANumber ||
              (s.badCoordinateCharacter >= 1 && s.badCoordinateCharacter <= 13),
          "coordinate status out of range");
  require(std::isfinite(s.place.longitudeEastDeg) && std::isfinite(s.place.latitudeNorthDeg),
          "coordinate not finite");
  require(static_cast<int>(s.soundMode) <= 2, "sound mode out of range");

  // The report's text is the screen's with each control character as "?".
  DayReport report;
  report.date = today;
  report.agendaTexts = read.todaysAgendaTexts;
  report.comingEvents = read.comingEvents;
  if (!report.agendaTexts.empty()) report.agendaText = texts::reportAgendaText(report.agendaTexts);
  for (const char c : report.agendaText) {
    require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F,
            "a control character in the report's agenda text");
  }
  require(report.agendaText.size() <= TextLineCapacity, "agenda text over a line's capacity");
  for (const std::string& text : read.todaysAgendaTexts) {
    require(text.size() <= TextLineCapacity, "agenda text over a line's capacity");
  }
  raiseAgendaAlert(t.devices, report, read.colours, s.soundMode);

  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> before = detail::readTextLines(Here, SettingsFileName);
  saveCoordinates(Here, std::nullopt);
  require(detail::readTextLines(Here, SettingsFileName) == before,
          "an unconverted place changed KAVO.DAT");
  require(fileBytes(SettingsFileName) == input, "an unconverted place changed a byte of KAVO.DAT");
  require(fileBytes(BackupFileName) == input, "KAVO.BAK is not the former file byte for byte");

  const std::string placed = fileBytes(SettingsFileName);
  saveCoordinates(Here, Place{7.517, -48.52});
  require(fileBytes(BackupFileName) == placed, "KAVO.BAK is not the former file byte for byte");
  const std::vector<std::string> moved = detail::readTextLines(Here, SettingsFileName);
  // Every LONG= and LAT= line in any case is replaced; a key without a line gets one at the end.
  std::string storage;
  bool hadLongitude = false, hadLatitude = false;
  require(moved.size() >= before.size(), "setting the place dropped lines");
  for (std::size_t i = 0; i < before.size(); ++i) {
    const std::string key = upperCase(characters(lineText(before[i], storage), 0, 5));
    if (key == "LONG=") {
      hadLongitude = true;
      require(moved[i] == "LONG=7.517", "a LONG= line not replaced");
    } else if (key.starts_with("LAT=")) {
      hadLatitude = true;
      require(moved[i] == "LAT=-48.520", "a LAT= line not replaced");
    } else {
      require(moved[i] == before[i],
              "a line that the change does not concern is not byte for byte");
    }
  }
  std::vector<std::string> added;
  if (!hadLongitude) added.push_back("LONG=7.517");
  if (!hadLatitude) added.push_back("LAT=-48.520");
  require(std::vector<std::string>(moved.begin() + static_cast<std::ptrdiff_t>(before.size()),
                                   moved.end()) == added,
          "setting the place added other lines than the missing keys'");

  const std::string movedBytes = fileBytes(SettingsFileName);
  purgePastAgendaEntries(Here, today);
  const std::vector<std::string> after = detail::readTextLines(Here, SettingsFileName);
  std::size_t kept = 0;
  for (const std::string& line : moved) {
    if (kept < after.size() && after[kept] == line) {
      ++kept;
    } else {
      require(isPastAgendaLine(lineText(line, storage), today),
              "the purge dropped a line that is not a past agenda line");
    }
  }
  require(kept == after.size(), "the purge added or reordered lines");
  if (after == moved) {
    // Nothing to purge: both files stay as they were.
    require(fileBytes(SettingsFileName) == movedBytes,
            "a purge that dropped nothing changed KAVO.DAT");
    require(fileBytes(BackupFileName) == placed, "a purge that dropped nothing changed KAVO.BAK");
  } else {
    require(access("KAVO.BAK", F_OK) != 0, "KAVO.BAK left after the purge");
  }
  return 0;
}
