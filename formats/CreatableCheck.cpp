#include "CreatableCheck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "FileReplace.h"

namespace gyrel {
namespace {

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Whether the folder takes a new file: an unnamed one where the file
// system has them, else nothing is asked of it but writing and searching.
bool FolderTakesFiles(const std::string& folder) {
  const int probe = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (probe >= 0) {
    ::close(probe);
    return true;
  }
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return false;
  return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

void CheckCanCreate(const std::string& path) {
  struct stat target {};
  if (::stat(path.c_str(), &target) == 0) {
    // An existing file is replaced beside it or rewritten in place: either
    // needs it writable; the save tells the rest (what is no regular file).
    if (S_ISREG(target.st_mode) && ::access(path.c_str(), W_OK) != 0) throw FileCreateError(path, std::strerror(errno));
    return;
  }
  // Not there (a link to nowhere makes its target): its folder must be,
  // and take a new file.
  struct stat link {};
  if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) return;  // the save follows it and says why not
  const std::string folder = FolderOf(path);
  struct stat status {};
  if (::stat(folder.c_str(), &status) != 0) throw FileCreateError(path, std::strerror(errno));
  if (!S_ISDIR(status.st_mode)) throw FileCreateError(path, std::strerror(ENOTDIR));
  if (!FolderTakesFiles(folder)) throw FileCreateError(path, std::strerror(errno));
}

}  // namespace gyrel
