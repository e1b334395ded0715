/*
 * Joins folder and name as text, adding a slash where the folder lacks one; the disk is not
 * consulted.
 */
#include "files/folder.h"

namespace kavo {

std::string pathIn(const Folder& folder, std::string_view name) {
  if (name.starts_with('/') || folder.path == "." || folder.path.empty()) return std::string(name);
  std::string path = folder.path;
  if (!path.ends_with('/')) path += '/';
  return path + std::string(name);
}

}  // namespace kavo
