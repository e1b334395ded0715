// DOS text files in the current directory: CP437 lines ended by CR LF, the end at the physical
// end or the first Ctrl-Z, lines cut at 255 characters, names found without regard to case.
// Every failure throws RuntimeError with the DOS code and the name as the program gives it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kavo {

inline constexpr std::size_t TextLineCapacity = 255;

// The name of the directory entry that matches name without regard to case (the last path
// component only), or name itself when none matches, so that a new file takes it as written.
std::string resolveFileName(std::string_view name);
// True when a regular file of that name can be opened for reading; reports nothing.
bool canOpenForReading(std::string_view name);
// Every line of a text file.
std::vector<std::string> readTextLines(std::string_view name);
// Creates or empties the file and writes the lines, each ended by CR LF.
void writeTextFile(std::string_view name, const std::vector<std::string>& lines);
// Writes the lines to a new file in the same directory, flushes it to the disk and renames it
// over name, so that name holds either its whole former or its whole new content.
void replaceTextFile(std::string_view name, const std::vector<std::string>& lines);
// As replaceTextFile, for a file that must not exist yet: an existing entry of that name (even
// one that cannot be read) is left as it is, and the creation fails with code 5.
void createTextFile(std::string_view name, const std::vector<std::string>& lines);
// Deletes the file; a missing file is an error (code 2).
void deleteFile(std::string_view name);

}  // namespace kavo
