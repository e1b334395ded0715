// The folder the program's files are in. Every file operation takes it, so that nothing below
// the entry depends on the process's current directory: the entry chooses the folder once.
#pragma once

#include <string>
#include <string_view>

namespace kavo {

struct Folder {
  std::string path = ".";  // relative to the current directory, or absolute
};

// The folder the program works in: the current directory.
inline Folder currentFolder() { return Folder{"."}; }

// The path of a file name in the folder; an absolute name stands as it is, and in the current
// directory the name is its own path.
std::string pathIn(const Folder& folder, std::string_view name);

}  // namespace kavo
