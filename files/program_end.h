// The two ways the program stops from deep inside: an orderly end and a run-time error.
// Both unwind to the entry, which gives the terminal back before it exits.
#pragma once

#include <string>
#include <string_view>

namespace kavo {

// An orderly end with this exit code (0 for every orderly end).
struct ProgramEnd {
  int exitCode = 0;
};

// A failed file operation: "Runtime error NNN at PLACE." and exit code NNN (DOS error codes).
struct RuntimeError {
  int code = 0;
  std::string place;  // the file's name
};

// DOS error codes used by the run-time error report.
namespace DosError {
inline constexpr int FileNotFound = 2;
inline constexpr int PathNotFound = 3;
inline constexpr int TooManyOpenFiles = 4;
inline constexpr int AccessDenied = 5;
inline constexpr int DiskReadError = 100;
inline constexpr int DiskWriteError = 101;
inline constexpr int WriteProtected = 150;
inline constexpr int DriveNotReady = 152;
}  // namespace DosError

// A text fit for a terminal: control characters (C0, DEL, C1) and bytes that are no part of a
// UTF-8 character written as \x1b, everything else as it stands.
std::string printableText(std::string_view text);
// "Runtime error 101 at KAVO.DAT." for a code and a place (the code in three digits, the place
// as printableText writes it).
std::string runtimeErrorText(const RuntimeError& error);

// The DOS code of a POSIX errno value of a failed file operation.
int dosErrorOfErrno(int err, bool writing);

}  // namespace kavo
