#include "files/folder_owner.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <vector>

#include "files/file_names.h"

namespace kavo {
namespace {

constexpr int LinkLimit = 40;  // as the kernel's limit on nested links

// The components of a path, "." and empty ones left out.
std::deque<std::string> componentsOf(const std::string& path) {
  std::deque<std::string> parts;
  std::size_t from = 0;
  while (from <= path.size()) {
    const std::size_t slash = std::min(path.find('/', from), path.size());
    const std::string part = path.substr(from, slash - from);
    if (!part.empty() && part != ".") parts.push_back(part);
    from = slash + 1;
  }
  return parts;
}

}  // namespace

std::optional<FileOwner> folderOwnerOf(const std::string& path) {
  // The walk's directory: the current one or "/" by name until the first step is opened (neither
  // can be swapped meanwhile), then each step's descriptor.
  int at = AT_FDCWD;
  std::string root = path.starts_with('/') ? "/" : "";
  std::deque<std::string> todo = componentsOf(path);
  int links = 0;
  struct stat st {};
  if (::stat(root.empty() ? "." : "/", &st) != 0) return std::nullopt;
  if (st.st_uid != 0) return FileOwner{st.st_uid, st.st_gid};
  std::optional<FileOwner> owner;
  while (!owner && !todo.empty()) {
    const std::string part = (at == AT_FDCWD ? root : "") + todo.front();
    todo.pop_front();
    // The last part is only looked at, unless it is a link to follow.
    if (todo.empty() && ::fstatat(at, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        (st.st_uid != 0 || !S_ISLNK(st.st_mode))) {
      if (st.st_uid != 0) owner = FileOwner{st.st_uid, st.st_gid};
      break;
    }
    // Each step from the directory opened before: a link swapped in meanwhile is seen as a link.
    const int next = ::openat(at, part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0 || ::fstat(next, &st) != 0) {
      if (next >= 0) ::close(next);
      break;
    }
    if (st.st_uid != 0) {
      owner = FileOwner{st.st_uid, st.st_gid};
    } else if (S_ISLNK(st.st_mode)) {
      std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
      const ssize_t n = ::readlinkat(next, "", target.data(), target.size());
      if (n <= 0 || static_cast<std::size_t>(n) >= target.size() || ++links > LinkLimit) {
        ::close(next);
        break;
      }
      target.resize(static_cast<std::size_t>(n));
      std::deque<std::string> rest = componentsOf(target);
      rest.insert(rest.end(), todo.begin(), todo.end());
      todo = std::move(rest);
      if (target.starts_with('/')) {
        if (at >= 0) ::close(at);
        at = AT_FDCWD;
        root = "/";
      }
      ::close(next);
      continue;
    }
    if (at >= 0) ::close(at);
    at = next;
  }
  if (at >= 0) ::close(at);
  return owner;
}

std::optional<FileOwner> ownerToActAs(const std::string& folder, std::string_view settingsName) {
  // One walk to the file: the folder's own way first, then the file, opened without following
  // it and its owner taken from the descriptor; a link of root's is followed, one of another
  // user's decides.
  return folderOwnerOf(resolveFileName(Folder{folder}, settingsName));
}

bool actAsUser(const FileOwner& owner) {
  const uid_t user = owner.user;
  gid_t group = owner.group;
  std::vector<gid_t> groups;
  passwd entry{}, *found = nullptr;
  std::vector<char> buffer(16384);
  if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
    group = entry.pw_gid;
    int count = 64;
    groups.resize(static_cast<std::size_t>(count));
    if (::getgrouplist(entry.pw_name, group, groups.data(), &count) < 0) {
      groups.resize(static_cast<std::size_t>(count));
      ::getgrouplist(entry.pw_name, group, groups.data(), &count);
    }
    groups.resize(static_cast<std::size_t>(count));
  } else {
    groups = {group};
  }
  if (::setgroups(groups.size(), groups.data()) != 0) return false;
  // The group first: the user's ID no longer has the right to set it.
  ::setfsgid(group);
  ::setfsuid(user);
  return static_cast<gid_t>(::setfsgid(static_cast<gid_t>(-1))) == group &&
         static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1))) == user;
}

}  // namespace kavo
