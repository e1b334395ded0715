#include "files/file_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/fsuid.h>
#include <unistd.h>

#include <optional>

#include "files/internal.h"
#include "files/program_end.h"
#include "text/text_helpers.h"

namespace kavo {
namespace {

constexpr int LinkLimit = 40;  // as the kernel's limit on nested links

// Folds ASCII letters only, so bytes above 127 must match exactly. Equal names have equal length,
// which trustedPathOf relies on.
bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

std::string baseNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

enum class Trust { AnyLink, OwnLinks };

bool isTrustedLink(const struct stat& link) {
  return link.st_uid == fileSystemUid() || link.st_uid == 0;
}

// Fails unless every link among the directories of path, past its first `from` bytes, may be
// followed: a link to a directory leads as far as a link to the file.
void requireTrustedDirectories(const std::string& path, std::size_t from, std::string_view name) {
  // The search starts one byte after from, so the leading slash of an absolute path is not taken
  // for an empty directory name.
  for (std::size_t slash = path.find('/', from + 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    struct stat st {};
    if (::lstat(path.substr(0, slash).c_str(), &st) == 0 && S_ISLNK(st.st_mode) &&
        !isTrustedLink(st)) {
      throw RuntimeError{DosError::AccessDenied, std::string(name)};
    }
  }
}

std::string followLinksWith(std::string path, Trust trust, std::string_view name,
                            std::size_t trustedPrefix = 0) {
  for (int depth = 0; depth < LinkLimit; ++depth) {
    // The folder's prefix is exempt in the first round only: a link's target may lead anywhere, so
    // later paths are checked from their start.
    if (trust == Trust::OwnLinks)
      requireTrustedDirectories(path, depth == 0 ? trustedPrefix : 0, name);
    struct stat st {};
    // A path that does not exist ends the loop too, which lets a link to a file not made yet yield
    // its target.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    if (trust == Trust::OwnLinks && !isTrustedLink(st))
      throw RuntimeError{DosError::AccessDenied, std::string(name)};
    // One byte more than the link's reported length, so that a full buffer shows the target was
    // cut. Some file systems report length 0; 4096 is used then.
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n < 0 || static_cast<std::size_t>(n) >= target.size()) return path;
    target.resize(static_cast<std::size_t>(n));
    // A relative target counts from the link's own directory: /d/a pointing to b gives /d/b.
    path = target.starts_with('/') || path.find('/') == std::string::npos
               ? target
               : directoryOf(path) + "/" + target;
  }
  return path;
}

}  // namespace

std::string dosFileName(std::string_view name) {
  if (name.size() >= 2 && name.ends_with('.') && name[name.size() - 2] != '.' &&
      name[name.size() - 2] != '/') {
    name.remove_suffix(1);
  }
  return std::string(name);
}

std::size_t controlCharacterLength(std::string_view s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  if (byte(i) < 0x20 || byte(i) == 0x7F) return 1;
  // C2 also leads printable characters, so the second byte decides: C2 85 gives 2, C2 A9 gives 0.
  if (byte(i) == 0xC2 && i + 1 < s.size() && byte(i + 1) >= 0x80 && byte(i + 1) <= 0x9F) return 2;
  return 0;
}

bool hasControlCharacter(std::string_view name) {
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (controlCharacterLength(name, i) > 0) return true;
  }
  return false;
}

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // For /A the slash itself is kept, giving the root instead of an empty path.
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

namespace {

// How a name was found in its directory.
enum class Lookup {
  Exact,      // the name as written is there: status holds its lstat
  OtherCase,  // an entry that differs in case, or a name with no last component: not looked at
  None,       // neither: the name as written is not there
};

// resolveFileName, and how the name was found.
std::string lookUp(const Folder& folder, std::string_view name, struct stat& status, Lookup& how) {
  std::string path = pathIn(folder, name);
  how = Lookup::OtherCase;
  const std::size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (base.empty()) return path;
  if (::lstat(path.c_str(), &status) == 0) {
    how = Lookup::Exact;  // exact name wins
    return path;
  }
  how = Lookup::None;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return path;
  std::string found;
  while (dirent* e = ::readdir(d)) {
    if (sameIgnoringCase(e->d_name, base)) {
      found = e->d_name;
      break;
    }
  }
  ::closedir(d);
  if (found.empty()) return path;
  how = Lookup::OtherCase;
  return slash == std::string::npos ? found : path.substr(0, slash + 1) + found;
}

// The path of the file a name stands for (resolveFileName, links followed) and whether it is
// there, with its status. A name found as written and no link is looked at once.
bool findFile(const Folder& folder, std::string_view name, std::string& path, struct stat& st) {
  Lookup how = Lookup::None;
  path = lookUp(folder, name, st, how);
  if (how == Lookup::Exact && !S_ISLNK(st.st_mode)) return true;
  if (how == Lookup::None) return false;  // no link to follow, nothing to look at
  path = followLinks(path);
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

std::string resolveFileName(const Folder& folder, std::string_view name) {
  struct stat st {};
  Lookup how = Lookup::None;
  return lookUp(folder, name, st, how);
}

std::optional<struct stat> statusOfFile(const Folder& folder, std::string_view name) {
  std::string path;
  struct stat st {};
  if (!findFile(folder, name, path, st)) return std::nullopt;
  return st;
}

bool detail::canOpenForReading(const Folder& folder, std::string_view name) {
  const std::string path = resolveFileName(folder, name);
  // O_NONBLOCK keeps a FIFO without a writer from holding up the open; the kind is then checked on
  // the descriptor, so it is that of the file really opened.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st {};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  ::close(fd);
  return regular;
}

bool fileExists(const Folder& folder, std::string_view name) {
  constexpr std::size_t FileNameLimit = 40;
  if (name.empty()) return false;
  return detail::canOpenForReading(folder, cutTo(name, FileNameLimit));
}

bool detail::sameFile(const Folder& folder, std::string_view a, std::string_view b) {
  return sameFileAsAny(folder, a, {b});
}

bool sameFileAsAny(const Folder& folder, std::string_view name,
                   std::initializer_list<std::string_view> others) {
  std::string pathA;
  struct stat sa {};
  const bool foundA = findFile(folder, name, pathA, sa);
  for (const std::string_view other : others) {
    std::string pathB;
    struct stat sb {};
    const bool foundB = findFile(folder, other, pathB, sb);
    if (foundA && foundB) {
      if (sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino) return true;
      continue;
    }
    if (foundA || foundB) continue;
    struct stat da {};
    struct stat db {};
    if (sameIgnoringCase(baseNameOf(pathA), baseNameOf(pathB)) &&
        ::stat(directoryOf(pathA).c_str(), &da) == 0 &&
        ::stat(directoryOf(pathB).c_str(), &db) == 0 && da.st_dev == db.st_dev &&
        da.st_ino == db.st_ino) {
      return true;
    }
  }
  return false;
}

std::string followLinks(std::string path) {
  return followLinksWith(std::move(path), Trust::AnyLink, "");
}

std::string trustedPathOf(const Folder& folder, std::string_view name) {
  struct stat st {};
  Lookup how = Lookup::None;
  const std::string path = lookUp(folder, name, st, how);
  // A plain name found as written and no link has no link on its way.
  if (how == Lookup::Exact && !S_ISLNK(st.st_mode) && name.find('/') == std::string_view::npos)
    return path;
  // The folder itself is the one the program was given: only the name's own way is checked.
  const std::size_t prefix = path.size() > name.size() ? path.size() - name.size() : 0;
  return followLinksWith(path, Trust::OwnLinks, name, prefix);
}

uid_t fileSystemUid() {
  // An ID that is none changes nothing and gives the one in force.
  return static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1)));
}

}  // namespace kavo
