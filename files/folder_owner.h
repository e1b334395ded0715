// Root working in another user's folder acts as that user for every file call: the kernel then
// checks each call, races included, with the user's rights, and every file made belongs to the
// user, as when the user runs the program. Only the file-system identity changes (user and group
// IDs for files, and the groups); root's other rights stay, and a folder of root's is root's,
// unless its settings file belongs to another user: that user may have written it.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace kavo {

// A user and group of the file system.
struct FileOwner {
  uid_t user = 0;
  gid_t group = 0;
};

// The owner of the folder (or file) as root reaches it: of the first directory, symbolic link or
// file on the way that belongs to another user than root, from the current directory for a
// relative path (which counts itself) or from "/"; each link of root's is followed by its text,
// none of another user's. None when all of them belong to root, or the way ends before its last
// part.
std::optional<FileOwner> folderOwnerOf(const std::string& path);
// The user root acts as in folder: the folder's owner (folderOwnerOf), else the owner of the
// settings file found there by its name without regard to case, as the program finds it, a link
// by the link's owner. None when the folder and that file are root's, or there is no such file.
std::optional<FileOwner> ownerToActAs(const std::string& folder, std::string_view settingsName);
// Takes the user's identity for the file calls of the process (all its threads, made before or
// after): the file-system user ID, the group of the user's entry (else the owner's group) and
// the user's groups. False when the system refused a part of it.
bool actAsUser(const FileOwner& owner);

}  // namespace kavo
