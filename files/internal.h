// What the tests of files/ look at inside it, apart from the interface of its modules.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "files/folder.h"

namespace kavo::detail {

// The bytes of a line up to its 255th character: a line that is valid UTF-8 there counts
// its characters as UTF-8 sequences, any other line counts bytes.
std::size_t lineCutLength(std::string_view line);
// Every line of a text file, cut as TextFileReader::nextLine cuts them.
std::vector<std::string> readTextLines(const Folder& folder, std::string_view name);

// True when a regular file of that name can be opened for reading; reports nothing.
bool canOpenForReading(const Folder& folder, std::string_view name);
// True when both names are one file (see sameFileAsAny).
bool sameFile(const Folder& folder, std::string_view a, std::string_view b);

}  // namespace kavo::detail
