#include "FileReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace gyrel {
namespace {

std::string Reason(int error) { return std::strerror(error); }

// Closes and removes the half-written file beside the target unless it was
// renamed into place.
class PendingFile {
 public:
  explicit PendingFile(std::string path) : path_(std::move(path)) {}
  ~PendingFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_) ::unlink(path_.c_str());
  }
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  void Open(int fd) { fd_ = fd; }
  int Fd() const { return fd_; }
  const std::string& Path() const { return path_; }
  int Close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }
  void Commit() { committed_ = true; }

 private:
  std::string path_;
  int fd_ = -1;
  bool committed_ = false;
};

mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// A link to an existing file stands for the file: the new content goes
// beside the file it points to and replaces that, and the link stays.
std::string ThroughLinks(const std::string& path) {
  struct stat link {};
  if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
  std::error_code failed;
  const std::filesystem::path target = std::filesystem::canonical(path, failed);
  return failed ? path : target.string();
}

}  // namespace

void WriteFileReplacing(const std::string& requestedPath, std::span<const std::uint8_t> content) {
  if (requestedPath.empty()) throw FileCreateError("empty file name");
  const std::string path = ThroughLinks(requestedPath);

  struct stat existing {};
  const bool exists = ::stat(path.c_str(), &existing) == 0;
  mode_t mode = 0666 & ~CurrentUmask();
  if (exists) {
    if (S_ISDIR(existing.st_mode)) throw FileCreateError(path + ": " + Reason(EISDIR));
    if ((existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0) {
      throw FileCreateError(path + ": " + Reason(EACCES) + " (the file is read-only)");
    }
    mode = existing.st_mode & 07777;
  }

  std::vector<char> pattern(path.begin(), path.end());
  const char suffix[] = ".XXXXXX";
  pattern.insert(pattern.end(), suffix, suffix + sizeof suffix);  // with the terminating zero
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) throw FileCreateError(path + ": " + Reason(errno));
  PendingFile pending(pattern.data());
  pending.Open(fd);
  if (::fchmod(fd, mode) != 0) throw FileCreateError(path + ": " + Reason(errno));

  const std::uint8_t* data = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      throw FileWriteError(path + ": " + Reason(errno));
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  if (::fsync(fd) != 0) throw FileWriteError(path + ": " + Reason(errno));
  if (pending.Close() != 0) throw FileWriteError(path + ": " + Reason(errno));
  if (::rename(pending.Path().c_str(), path.c_str()) != 0) throw FileWriteError(path + ": " + Reason(errno));
  pending.Commit();
}

}  // namespace gyrel
