/*
 * Maps errno values to the DOS codes that a RuntimeError carries, and words such an error as the
 * one-line message with its code and place.
 */
#include "text/program_end.h"

#include <cerrno>
#include <cstdio>

namespace kavo {

std::string runtimeErrorText(const RuntimeError& error) {
  char number[16];
  // Pads the code with zeros to three digits, so 5 reads 005.
  std::snprintf(number, sizeof number, "%03d", error.code);
  return "Runtime error " + std::string(number) + " at " + error.place + ".";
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
    // What no case names, EIO for one, is told apart only by the direction of the transfer.
    default: return writing ? DosError::DiskWriteError : DosError::DiskReadError;
  }
}

}  // namespace kavo
