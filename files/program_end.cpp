/*
 * Turns a failed file operation into the line the user reads: an errno value becomes a DOS code,
 * and code and file name become one sentence. The name passes through printableText, so a control
 * character in it shows as visible text.
 */
#include "files/program_end.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "files/file_names.h"
#include "text/utf8.h"

namespace kavo {

std::string printableText(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size();) {
    const std::size_t length = utf8SequenceLength(name, i);
    // A C1 character such as U+0085 is valid UTF-8 but still escaped, as \xc2\x85.
    const bool control = length == 0 || controlCharacterLength(name, i) > 0;
    if (!control) {
      out.append(name.substr(i, length));
      i += length;
      continue;
    }
    // A control character, or a byte that is no part of a UTF-8 character: each byte escaped.
    for (std::size_t k = 0; k < std::max<std::size_t>(length, 1); ++k) {
      char escaped[8];
      // Without the cast, a negative char would print as ffffff85 instead of 85.
      std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(name[i + k]));
      out += escaped;
    }
    // A stray byte has length 0; counting it as 1 keeps the loop advancing.
    i += std::max<std::size_t>(length, 1);
  }
  return out;
}

std::string runtimeErrorText(const RuntimeError& error) {
  char number[16];
  std::snprintf(number, sizeof number, "%03d", error.code);
  return "Runtime error " + std::string(number) + " at " + printableText(error.place) + ".";
}

int dosErrorOfErrno(int err, bool writing) {
  switch (err) {
    case ENOENT: return DosError::FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return DosError::PathNotFound;
    case EMFILE:
    case ENFILE: return DosError::TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EEXIST: return DosError::AccessDenied;
    case EROFS: return DosError::WriteProtected;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return DosError::DiskWriteError;
    case ENXIO:
    case ENODEV: return DosError::DriveNotReady;
    // Only here does the direction matter: EIO gives 101 when writing, 100 when reading.
    default: return writing ? DosError::DiskWriteError : DosError::DiskReadError;
  }
}

}  // namespace kavo
