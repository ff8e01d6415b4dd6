#pragma once
// Which file a name stands for, as the kernel tells files apart: two names
// are one file when they reach the same inode, through links, "." and
// "..", or, for a file not there yet, the same name in the same folder.

#include <sys/types.h>

#include <optional>
#include <string>

namespace gyrel {

struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;  // of the file, or of its folder where it does not exist yet
  std::string name;  // empty for a file that exists; else its name in that folder

  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
  friend auto operator<=>(const FileIdentity&, const FileIdentity&) = default;
};

// The file `path` names, its links followed (a link to nowhere names the
// file it would make, as a save makes it); nullopt where not even its
// folder can be found.
std::optional<FileIdentity> IdentityOf(const std::string& path);

// IdentityOf, or where that finds no folder, a key of the name's text
// that no file's identity has: what to tell names apart by.
FileIdentity KeyOf(const std::string& path);

// Whether two names are one file; names whose folders cannot be found are
// one file where they are one text.
bool SameFile(const std::string& one, const std::string& other);

}  // namespace gyrel
