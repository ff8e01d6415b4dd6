#include "FileReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "SignalCleanup.h"

namespace gyrel {
namespace {

namespace fs = std::filesystem;

std::string Reason(int error) { return std::strerror(error); }

[[noreturn]] void CannotCreate(const std::string& path, const std::string& why) {
  throw FileCreateError(path + ": " + why);
}

[[noreturn]] void CannotWrite(const std::string& path, int error) { throw FileWriteError(path + ": " + Reason(error)); }

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int Get() const { return fd_; }
  void Reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  // The result of close, which reports late write failures of some file systems.
  int Close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

// The file a name stands for once its links are followed, split into its
// directory and its name there.
struct Target {
  std::string path;
  std::string directory;
  std::string name;
  std::optional<struct stat> existing;  // nullopt: the file is to be created
};

constexpr int kMaxLinks = 40;  // as many as the kernel follows in one path

Target Split(const std::string& path, std::optional<struct stat> existing) {
  const fs::path whole(path);
  const std::string name = whole.filename().string();
  if (name.empty() || name == "." || name == "..") CannotCreate(path, Reason(EISDIR));
  const std::string directory = whole.parent_path().string();
  return {path, directory.empty() ? "." : directory, name, existing};
}

// Follows links one at a time, as open() would, so that a dangling link
// leads to the name to create. Anything but a regular file is refused here,
// before it is ever opened: opening a FIFO or a device may block or act.
Target Resolve(const std::string& requested) {
  std::string path = requested;
  for (int links = 0;; ++links) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
      if (errno == ENOENT) return Split(path, std::nullopt);
      CannotCreate(path, Reason(errno));
    }
    if (S_ISREG(status.st_mode)) return Split(path, status);
    if (S_ISDIR(status.st_mode)) CannotCreate(path, Reason(EISDIR));
    if (!S_ISLNK(status.st_mode)) CannotCreate(path, "not a regular file");
    if (links == kMaxLinks) CannotCreate(requested, Reason(ELOOP));
    std::error_code failed;
    const fs::path link = fs::read_symlink(path, failed);
    if (failed) CannotCreate(path, failed.message());
    path = link.is_absolute() ? link.string() : (fs::path(path).parent_path() / link).string();
  }
}

// Writes all of `data` at `offset`; returns 0 or the error, with `written`
// the bytes that reached the file either way.
int WriteAt(int fd, std::span<const std::uint8_t> data, off_t offset, std::size_t& written) {
  written = 0;
  while (written < data.size()) {
    const ssize_t count = ::pwrite(fd, data.data() + written, data.size() - written, offset + static_cast<off_t>(written));
    if (count < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    written += static_cast<std::size_t>(count);
  }
  return 0;
}

int ReadAt(int fd, std::span<std::uint8_t> data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t count = ::pread(fd, data.data() + done, data.size() - done, static_cast<off_t>(done));
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return errno;
    if (count == 0) return EIO;  // shorter than fstat said: changed meanwhile
    done += static_cast<std::size_t>(count);
  }
  return 0;
}

// Fits every name length: the target's own name may already take all 255
// bytes a name can have.
void TemporaryName(char (&name)[16]) {
  static std::atomic<std::uint64_t> counter{0};
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  std::uint64_t mixed = static_cast<std::uint64_t>(now.tv_nsec) ^ static_cast<std::uint64_t>(now.tv_sec) << 30 ^
                        static_cast<std::uint64_t>(::getpid()) << 40 ^ counter.fetch_add(0x9E3779B97F4A7C15);
  mixed ^= mixed >> 31;
  mixed *= 0xBF58476D1CE4E5B9;
  mixed ^= mixed >> 29;
  const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::memcpy(name, ".gyrel-", 7);
  for (int i = 7; i < 15; ++i, mixed /= 36) name[i] = digits[mixed % 36];
  name[15] = '\0';
}

// The temporary file beside the target; removed unless it was renamed.
class TemporaryFile {
 public:
  TemporaryFile(int directoryFd, const Target& target) : directoryFd_(directoryFd) {
    // Created private when it is to take over an existing file's owner and
    // bits; a new file gets the bits the umask leaves, as with `>`.
    const mode_t mode = target.existing ? 0600 : 0666;
    for (int attempt = 0;; ++attempt) {
      TemporaryName(name_);
      removedOnSignal_.emplace(directoryFd, name_);
      const int fd = ::openat(directoryFd, name_, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
      if (fd >= 0) {
        file_.Reset(fd);
        return;
      }
      if (errno != EEXIST || attempt == 8) CannotCreate(target.path, Reason(errno));
    }
  }
  ~TemporaryFile() {
    if (!renamed_) ::unlinkat(directoryFd_, name_, 0);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int Fd() const { return file_.Get(); }
  int Close() { return file_.Close(); }
  int RenameTo(const std::string& name) {
    if (::renameat(directoryFd_, name_, directoryFd_, name.c_str()) != 0) return errno;
    renamed_ = true;
    return 0;
  }

 private:
  int directoryFd_;
  char name_[16] = {};
  std::optional<RemovedOnSignal> removedOnSignal_;  // outlives the removal above
  Descriptor file_;
  bool renamed_ = false;
};

// Gives the new file the owner, group and permission bits of the one it
// replaces; false where that is not allowed.
bool TakeOver(int fd, const struct stat& old) {
  struct stat created {};
  if (::fstat(fd, &created) != 0) return false;
  if ((created.st_uid != old.st_uid || created.st_gid != old.st_gid) && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
    return false;
  }
  return ::fchmod(fd, old.st_mode & 07777) == 0;  // after fchown, which may clear set-id bits
}

// False, with nothing changed, when the new file cannot have the old one's
// owner: then only rewriting in place keeps it.
bool ReplaceByRename(const Target& target, int directoryFd, std::span<const std::uint8_t> content) {
  TemporaryFile temporary(directoryFd, target);
  if (target.existing && !TakeOver(temporary.Fd(), *target.existing)) return false;
  std::size_t written = 0;
  if (const int error = WriteAt(temporary.Fd(), content, 0, written)) CannotWrite(target.path, error);
  if (::fsync(temporary.Fd()) != 0 || temporary.Close() != 0) CannotWrite(target.path, errno);
  if (const int error = temporary.RenameTo(target.name)) CannotWrite(target.path, error);
  // The new name lasts a crash once the directory is on the disk too. A
  // directory opened without the right to read it cannot be synced, and
  // some file systems sync none: only a failing disk is reported.
  if (::fsync(directoryFd) != 0 && errno == EIO) CannotWrite(target.directory, EIO);
  return true;
}

void ReplaceInPlace(const Target& target, std::span<const std::uint8_t> content) {
  // O_NONBLOCK and O_NOFOLLOW: should the name have become a FIFO or a link
  // since it was looked at, nothing blocks and nothing is followed.
  constexpr int kFlags = O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC;
  bool readable = true;
  int fd = ::open(target.path.c_str(), O_RDWR | kFlags);
  if (fd < 0 && errno == EACCES) {
    fd = ::open(target.path.c_str(), O_WRONLY | kFlags);  // may be written, not read: no old bytes to keep
    readable = false;
  }
  if (fd < 0) CannotCreate(target.path, Reason(errno));
  Descriptor file(fd);
  struct stat status {};
  if (::fstat(fd, &status) != 0) CannotCreate(target.path, Reason(errno));
  if (!S_ISREG(status.st_mode)) CannotCreate(target.path, "not a regular file");

  const std::size_t oldSize = static_cast<std::size_t>(status.st_size);
  std::vector<std::uint8_t> old(readable ? std::min(oldSize, content.size()) : 0);
  if (const int error = ReadAt(fd, old)) CannotWrite(target.path, error);

  const SignalsDeferred whileTheFileIsMixed;
  std::size_t written = 0;
  int error = WriteAt(fd, content, 0, written);
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (error == 0 && content.size() < oldSize && (::ftruncate(fd, static_cast<off_t>(content.size())) != 0 ||
                                                 ::fsync(fd) != 0)) {
    error = errno;
  }
  if (error != 0) {
    std::size_t restored = 0;
    WriteAt(fd, std::span(old).first(std::min(written, old.size())), 0, restored);
    if (::ftruncate(fd, static_cast<off_t>(oldSize)) == 0) ::fsync(fd);
    CannotWrite(target.path, error);
  }
  if (file.Close() != 0) CannotWrite(target.path, errno);
}

int OpenDirectory(const std::string& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0 || errno != EACCES) return fd;
  return ::open(directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);  // enough to create and rename in
}

}  // namespace

void WriteFileReplacing(const std::string& requestedPath, std::span<const std::uint8_t> content) {
  if (requestedPath.empty()) throw FileCreateError("empty file name");
  const Target target = Resolve(requestedPath);
  if (target.existing &&
      ((target.existing->st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(target.path.c_str(), W_OK) != 0)) {
    CannotCreate(target.path, Reason(EACCES) + " (the file is read-only)");
  }

  const bool directoryWritable = ::access(target.directory.c_str(), W_OK | X_OK) == 0;
  if (!target.existing && !directoryWritable) CannotCreate(target.path, Reason(errno));
  if (directoryWritable && (!target.existing || target.existing->st_nlink == 1)) {
    Descriptor directory(OpenDirectory(target.directory));
    if (directory.Get() < 0) CannotCreate(target.path, Reason(errno));
    if (ReplaceByRename(target, directory.Get(), content)) return;
  }
  ReplaceInPlace(target, content);
}

}  // namespace gyrel
