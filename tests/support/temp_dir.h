// A fresh directory that is the current directory for the life of the object.
#pragma once

#include <string>
#include <vector>

#include "files/folder.h"

namespace kavo::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  // The directory as the folder of the program's files, by its absolute path.
  Folder folder() const { return Folder{path_}; }

 private:
  std::string path_;
  std::string previous_;
};

// Writes bytes to a file of the current directory.
void writeBytes(const std::string& name, const std::string& bytes);
// The bytes of a file; empty when it cannot be read.
std::string readBytes(const std::string& name);
// True when the name exists in the current directory.
bool exists(const std::string& name);
// Lines joined with CR LF after each, as the program writes them.
std::string dosLines(const std::vector<std::string>& lines);
// piece written n times.
std::string repeatedText(const std::string& piece, std::size_t n);

}  // namespace kavo::test
