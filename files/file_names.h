// File names in a folder: found without regard to case, compared as files, and links followed
// only where they cannot be turned against the user the program runs as.
#pragma once

#include <sys/stat.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "files/folder.h"

namespace kavo {

// The path in folder of the directory entry that matches name without regard to case (the last
// path component only), or of name itself when none matches, so that a new file takes it as
// written.
std::string resolveFileName(const Folder& folder, std::string_view name);
// The status of the file that name stands for in folder (resolveFileName, links followed), or
// none when it is not there.
std::optional<struct stat> statusOfFile(const Folder& folder, std::string_view name);
// The file a DOS name stands for: a name with an empty extension ("CTEXT.") names the file
// without the dot, as DOS took it; ".", ".." and a name ending in "/." or ".." stay as they are.
std::string dosFileName(std::string_view name);
// True when a regular file of the name cut to 40 characters can be opened for reading; false
// for an empty name; reports nothing.
bool fileExists(const Folder& folder, std::string_view name);
// True when name and any of the others are one file: the same device and inode (through links),
// or, for a file not there yet, the same entry of the same directory without regard to case;
// name is looked up once.
bool sameFileAsAny(const Folder& folder, std::string_view name,
                   std::initializer_list<std::string_view> others);

// The bytes of the control character at s[i]: 1 for C0 and DEL, 2 for a C1 code as UTF-8
// (C2 80 to C2 9F), 0 for none.
std::size_t controlCharacterLength(std::string_view s, std::size_t i);
// True when the name holds a control character: no file of the program's may have such a name.
bool hasControlCharacter(std::string_view name);
// The directory part of a path ("." for a bare name).
std::string directoryOf(const std::string& path);
// The path with its symbolic links followed, as far as they lead: the file itself need not
// exist, so that a link to a file not made yet gets it in the link's target.
std::string followLinks(std::string path);
// The path of name in folder (resolveFileName) with its links followed, for a file the program
// is about to write or lock: a link, to the file or to a directory on its way, is followed only
// when it belongs to the user the program runs as or to root; any other link fails with code 5
// at name, so that a user's link never leads another user's program (root's) into its files.
std::string trustedPathOf(const Folder& folder, std::string_view name);
// The user whose rights the file calls have: the effective user, or the owner of the settings
// folder that root acts as (see actAsOwnerOf).
uid_t fileSystemUid();

}  // namespace kavo
