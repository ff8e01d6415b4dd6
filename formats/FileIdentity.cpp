#include "FileIdentity.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace gyrel {
namespace {

// As the kernel gives up on a chain of links (ELOOP).
constexpr int kMostLinks = 40;

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameIn(const std::string& path) { return path.substr(path.rfind('/') + 1); }

std::optional<std::string> LinkTarget(const std::string& path) {
  std::vector<char> target(4096);
  const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
  if (length < 0 || static_cast<std::size_t>(length) == target.size()) return std::nullopt;
  return std::string(target.data(), static_cast<std::size_t>(length));
}

}  // namespace

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  std::string name = path;
  for (int links = 0; links <= kMostLinks; ++links) {
    struct stat status {};
    if (::stat(name.c_str(), &status) == 0) return FileIdentity{status.st_dev, status.st_ino, {}};
    if (errno != ENOENT) return std::nullopt;
    struct stat link {};
    if (::lstat(name.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
      // A link to nowhere: a save makes the file it points at.
      const std::optional<std::string> target = LinkTarget(name);
      if (!target) return std::nullopt;
      name = target->starts_with('/') ? *target : FolderOf(name) + "/" + *target;
      continue;
    }
    struct stat folder {};
    const std::string leaf = NameIn(name);
    if (leaf.empty() || leaf == "." || leaf == ".." || ::stat(FolderOf(name).c_str(), &folder) != 0) {
      return std::nullopt;
    }
    return FileIdentity{folder.st_dev, folder.st_ino, leaf};
  }
  return std::nullopt;
}

FileIdentity KeyOf(const std::string& path) {
  // No file has inode 0; a name in a folder is never empty.
  return IdentityOf(path).value_or(FileIdentity{0, 0, path});
}

bool SameFile(const std::string& one, const std::string& other) {
  return KeyOf(one) == KeyOf(other);
}

}  // namespace gyrel
