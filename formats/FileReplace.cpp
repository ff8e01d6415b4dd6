#include "FileReplace.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>
#include <vector>

#include "SignalCleanup.h"
#include "TemporaryFile.h"

namespace gyrel {
namespace {

namespace fs = std::filesystem;

std::string Reason(int error) { return std::strerror(error); }

[[noreturn]] void CannotCreate(const std::string& path, const std::string& why) { throw FileCreateError(path, why); }

[[noreturn]] void CannotWrite(const std::string& path, int error) { throw FileWriteError(path, Reason(error)); }

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int Get() const { return fd_; }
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
// How often a file that goes away while it is looked at or locked (another
// save renaming over it) is looked up again.
constexpr int kMaxLookups = 1000;

Target Split(const std::string& path, std::optional<struct stat> existing) {
  const fs::path whole(path);
  const std::string name = whole.filename().string();
  if (name.empty() || name == "." || name == "..") CannotCreate(path, Reason(EISDIR));
  const std::string directory = whole.parent_path().string();
  return {path, directory.empty() ? "." : directory, name, existing};
}

std::string DirectoryOf(const std::string& path) {
  const std::string directory = fs::path(path).parent_path().string();
  return directory.empty() ? "." : directory;
}

// The kernel's protection of links (fs.protected_symlinks): in a sticky
// directory that anyone may write to, such as /tmp, a link planted by
// another user is followed only if the directory is theirs. Checked here,
// since the links are followed here and not by open.
bool MayFollow(const std::string& path, const struct stat& link) {
  struct stat directory {};
  if (::stat(DirectoryOf(path).c_str(), &directory) != 0) return false;
  const bool shared = (directory.st_mode & S_ISVTX) != 0 && (directory.st_mode & S_IWOTH) != 0;
  return !shared || link.st_uid == ::geteuid() || link.st_uid == directory.st_uid;
}

// Follows links one at a time, as open() would, so that a dangling link
// leads to the name to create. Anything but a regular file is refused here,
// before it is ever opened: opening a FIFO or a device may block or act. A
// file without links is one that a rename is taking away: its name has a
// new file by the time it is looked at again.
Target Resolve(const std::string& requested) {
  std::string path = requested;
  for (int links = 0, lookups = 0;; ++lookups) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
      if (errno == ENOENT) return Split(path, std::nullopt);
      CannotCreate(path, Reason(errno));
    }
    if (S_ISREG(status.st_mode) && status.st_nlink == 0 && lookups < kMaxLookups) continue;
    if (S_ISREG(status.st_mode)) return Split(path, status);
    if (S_ISDIR(status.st_mode)) CannotCreate(path, Reason(EISDIR));
    if (!S_ISLNK(status.st_mode)) CannotCreate(path, "not a regular file");
    if (links == kMaxLinks) CannotCreate(requested, Reason(ELOOP));
    if (!MayFollow(path, status)) CannotCreate(path, Reason(EACCES));
    std::error_code failed;
    const fs::path link = fs::read_symlink(path, failed);
    if (failed) CannotCreate(path, failed.message());
    path = link.is_absolute() ? link.string() : (fs::path(path).parent_path() / link).string();
    ++links;
  }
}

// Writes all of `data` at `offset`; returns 0 or the error, with `written`
// the bytes that reached the file either way.
int WriteAt(const FileSystemCalls& calls, int fd, std::span<const std::uint8_t> data, off_t offset,
            std::size_t& written) {
  written = 0;
  while (written < data.size()) {
    const ssize_t count =
        calls.pwrite(fd, data.data() + written, data.size() - written, offset + static_cast<off_t>(written));
    if (count < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (count == 0) return EIO;  // no progress and no reason: stop rather than spin
    written += static_cast<std::size_t>(count);
  }
  return 0;
}

int WriteAt(const FileSystemCalls& calls, int fd, std::span<const std::uint8_t> data, off_t offset) {
  std::size_t written = 0;
  return WriteAt(calls, fd, data, offset, written);
}

int Sync(const FileSystemCalls& calls, int fd) { return calls.fsync(fd) == 0 ? 0 : errno; }

// A failed write, carried out of the content writer.
struct StoppedWriting {
  int error;
};

// Writes what `write` gives from the start of `fd`; returns 0 or the first
// error, with `size` the bytes that reached the file either way.
int WriteContent(const FileSystemCalls& calls, int fd, const ContentWriter& write, std::uint64_t& size) {
  size = 0;
  try {
    write([&](std::span<const std::uint8_t> piece) {
      std::size_t written = 0;
      const int error = WriteAt(calls, fd, piece, static_cast<off_t>(size), written);
      size += written;
      if (error != 0) throw StoppedWriting{error};
    });
  } catch (const StoppedWriting& stopped) {
    return stopped.error;
  }
  return 0;
}

int ReadAt(int fd, std::span<std::uint8_t> data, std::uint64_t offset) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t count = ::pread(fd, data.data() + done, data.size() - done, static_cast<off_t>(offset + done));
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return errno;
    if (count == 0) return EIO;  // shorter than fstat said: changed meanwhile
    done += static_cast<std::size_t>(count);
  }
  return 0;
}

// Why no temporary file could be made beside the target.
std::string NoTemporary(int error) {
  return error == EEXIST ? "too many saves of the file at once" : Reason(error);
}

// Gives the new file the owner, group and permission bits of the one it
// replaces; false where that is not allowed. Set-user-id and set-group-id
// are dropped, as a copy drops them: a picture runs nothing.
bool TakeOver(int fd, const struct stat& old) {
  struct stat created {};
  if (::fstat(fd, &created) != 0) return false;
  if ((created.st_uid != old.st_uid || created.st_gid != old.st_gid) && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
    return false;
  }
  return ::fchmod(fd, old.st_mode & 07777 & ~(S_ISUID | S_ISGID)) == 0;
}

// The names of the extended attributes (POSIX ACLs among them) of the file
// `path` or, with `fd` >= 0, of an open file; nullopt where they cannot be
// listed. A file system without them lists none.
std::optional<std::vector<std::string>> AttributeNames(const std::string& path, int fd) {
  std::vector<char> names;
  for (int attempt = 0; attempt < 4; ++attempt) {
    const ssize_t size = fd >= 0 ? ::flistxattr(fd, nullptr, 0) : ::llistxattr(path.c_str(), nullptr, 0);
    if (size < 0) return errno == ENOTSUP ? std::optional(std::vector<std::string>{}) : std::nullopt;
    names.resize(static_cast<std::size_t>(size));
    const ssize_t listed = fd >= 0 ? ::flistxattr(fd, names.data(), names.size())
                                   : ::llistxattr(path.c_str(), names.data(), names.size());
    if (listed < 0 && errno == ERANGE) continue;  // grew meanwhile
    if (listed < 0) return std::nullopt;
    std::vector<std::string> result;
    for (std::size_t at = 0; at < static_cast<std::size_t>(listed);) {
      result.emplace_back(names.data() + at);
      at += result.back().size() + 1;
    }
    return result;
  }
  return std::nullopt;
}

// Gives the new file the ACLs and extended attributes of the one it
// replaces, and only those (a default ACL of the directory may have given
// it others); false where one cannot be carried over.
bool CarryAttributes(const std::string& path, int fd) {
  const auto names = AttributeNames(path, -1);
  const auto own = AttributeNames(path, fd);
  if (!names || !own) return false;
  for (const std::string& name : *own) {
    if (std::find(names->begin(), names->end(), name) == names->end() && ::fremovexattr(fd, name.c_str()) != 0) {
      return false;
    }
  }
  std::vector<char> value, present;
  for (const std::string& name : *names) {
    const ssize_t size = ::lgetxattr(path.c_str(), name.c_str(), nullptr, 0);
    if (size < 0) return false;
    value.resize(static_cast<std::size_t>(size));
    const ssize_t got = ::lgetxattr(path.c_str(), name.c_str(), value.data(), value.size());
    if (got < 0) return false;
    value.resize(static_cast<std::size_t>(got));
    // One the new file has already (a security label given by the system,
    // say) may not be the user's to set, but needs no setting.
    present.resize(value.size() + 1);
    if (::fgetxattr(fd, name.c_str(), present.data(), present.size()) == got &&
        std::equal(value.begin(), value.end(), present.begin())) {
      continue;
    }
    if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0) return false;
  }
  return true;
}

// A rename refused for the name rather than the file: a file mounted over
// (EBUSY), a name on another file system than its directory (EXDEV), a
// directory whose rules forbid replacing it (EPERM). Rewriting it in place
// works as the shell's `>` does.
bool RenameRefusedForTheName(int error) { return error == EBUSY || error == EXDEV || error == EPERM; }

enum class RenameOutcome { Replaced, RewriteInPlace };

// RewriteInPlace, with nothing changed, where the new file cannot carry
// what the old one has or cannot take its name: then only rewriting in
// place keeps it.
RenameOutcome ReplaceByRename(const FileSystemCalls& calls, const Target& target, int directoryFd,
                              const ContentWriter& write) {
  // Created private when it is to take over an existing file's owner and
  // bits; a new file gets the bits the umask leaves, as with `>`.
  TemporaryFile temporary(calls, directoryFd, target.name, target.existing ? 0600 : 0666);
  if (temporary.Error() != 0) CannotCreate(target.path, NoTemporary(temporary.Error()));
  if (target.existing && (!TakeOver(temporary.Fd(), *target.existing) || !CarryAttributes(target.path, temporary.Fd()))) {
    return RenameOutcome::RewriteInPlace;
  }
  std::uint64_t size = 0;
  if (const int error = WriteContent(calls, temporary.Fd(), write, size)) CannotWrite(target.path, error);
  if (const int error = Sync(calls, temporary.Fd())) CannotWrite(target.path, error);
  if (temporary.Close() != 0) CannotWrite(target.path, errno);
  if (const int error = temporary.RenameTo(target.name)) {
    if (target.existing && RenameRefusedForTheName(error)) return RenameOutcome::RewriteInPlace;
    CannotWrite(target.path, error);
  }
  // The new name lasts a crash once the directory is on the disk too. A
  // directory opened without the right to read it cannot be synced, and
  // some file systems sync none: only a failing disk is reported, and as
  // what it is, since the new content is in place by now.
  if (calls.fsync(directoryFd) != 0 && errno == EIO) {
    throw FileWriteError(target.path, "the new content is in place, but its folder could not be written to the disk (" +
                                          Reason(EIO) + ")");
  }
  return RenameOutcome::Replaced;
}

// Takes the advisory lock that other saves of the file wait for, as
// editors do; a file system without locks is written all the same. A lock
// held for longer than the calls' patience (by another program, which
// needs no more than the right to read the file) fails the save instead of
// hanging it.
void Lock(const FileSystemCalls& calls, const Target& target, int fd) {
  const auto deadline = std::chrono::steady_clock::now() + calls.lockPatience;
  while (calls.flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return;
    if (std::chrono::steady_clock::now() >= deadline) {
      CannotCreate(target.path, "another program holds a lock on the file");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// How much of a file is read or copied at once: memory stays the same
// whatever the file's size.
constexpr std::size_t kPiece = std::size_t{1} << 20;

std::string SizeText(std::uint64_t bytes) {
  constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
  if (bytes >= kMiB) return std::to_string((bytes + kMiB - 1) / kMiB) + " MiB";
  return std::to_string(bytes) + " bytes";
}

// The old content of a file rewritten in place, kept until the new one is
// whole so that it can be put back: in a temporary file beside it, so that
// memory does not grow with its size, or where none can be made there (a
// folder the user may not write to, a full disk) in memory, up to the
// calls' limit.
class OldContent {
 public:
  // `directoryFd` is the file's folder, or -1 for the reason
  // `noDirectory`. Throws FileCreateError where the content can be kept
  // neither way, FileWriteError where the file cannot be read; nothing is
  // changed either way.
  OldContent(const FileSystemCalls& calls, const Target& target, int directoryFd, int noDirectory, int fd,
             std::uint64_t size)
      : size_(size) {
    int noCopy = noDirectory;
    if (directoryFd >= 0) {
      // Private: the old content may be another user's.
      copy_.emplace(calls, directoryFd, target.name, 0600);
      noCopy = copy_->Error();
      if (noCopy == 0) noCopy = Copy(target, fd);
      if (noCopy == 0) return;
      copy_.reset();
    }
    if (size > calls.oldContentInMemory) {
      CannotCreate(target.path, NoTemporary(noCopy) +
                                    " (no copy of the old content can be made beside the file, and at " +
                                    SizeText(size) + " it is more than the " + SizeText(calls.oldContentInMemory) +
                                    " that may be held in memory instead)");
    }
    bytes_.resize(static_cast<std::size_t>(size));
    if (const int error = ReadAt(fd, bytes_, 0)) CannotWrite(target.path, error);
  }

  std::uint64_t Size() const { return size_; }

  // Writes the old bytes before `end` back to `fd`; 0 or the first error.
  int PutBack(const FileSystemCalls& calls, int fd, std::uint64_t end) const {
    if (!copy_) return WriteAt(calls, fd, std::span(bytes_).first(static_cast<std::size_t>(end)), 0);
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(end, kPiece)));
    for (std::uint64_t at = 0; at < end;) {
      const auto piece = std::span(buffer).first(static_cast<std::size_t>(std::min<std::uint64_t>(end - at, kPiece)));
      if (const int error = ReadAt(copy_->Fd(), piece, at)) return error;
      if (const int error = WriteAt(calls, fd, piece, static_cast<off_t>(at))) return error;
      at += piece.size();
    }
    return 0;
  }

 private:
  // Copies the file open as `fd` into the copy; 0 or why the copy could
  // not take it. The copy is written by the system's own calls: it changes
  // nothing of the user's, and a failure there only keeps the old bytes in
  // memory instead.
  int Copy(const Target& target, int fd) {
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(size_, kPiece)));
    for (std::uint64_t at = 0; at < size_;) {
      const auto piece = std::span(buffer).first(static_cast<std::size_t>(std::min<std::uint64_t>(size_ - at, kPiece)));
      if (const int error = ReadAt(fd, piece, at)) CannotWrite(target.path, error);
      if (const int error = WriteAt(FileSystemCalls::System(), copy_->Fd(), piece, static_cast<off_t>(at))) {
        return error;
      }
      at += piece.size();
    }
    return 0;
  }

  std::uint64_t size_;
  std::optional<TemporaryFile> copy_;
  std::vector<std::uint8_t> bytes_;  // where there is no copy
};

// Puts the old content back wherever the new one reached: its bytes before
// `reached`, and the file's old size; 0 or the first error. Bytes the new
// content never reached are left alone, so that a write stopped by the
// file size limit is undone even where the old file is larger than the
// limit allows writing.
int Restore(const FileSystemCalls& calls, int fd, const OldContent& old, std::uint64_t reached) {
  if (const int error = old.PutBack(calls, fd, std::min(reached, old.Size()))) return error;
  if (calls.ftruncate(fd, static_cast<off_t>(old.Size())) != 0) return errno;
  return Sync(calls, fd);
}

// False, with nothing changed, where the file went away or was replaced
// after it was looked at (another save renamed over it): the name is to be
// looked at again. `directoryFd` is the file's folder, where its old
// content is copied, or -1 for the reason `noDirectory`.
bool ReplaceInPlace(const FileSystemCalls& calls, const Target& target, int directoryFd, int noDirectory,
                    const ContentWriter& write) {
  // O_NONBLOCK and O_NOFOLLOW: should the name have become a FIFO or a link
  // since it was looked at, nothing blocks and nothing is followed.
  constexpr int kFlags = O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC;
  const int fd = ::open(target.path.c_str(), O_RDWR | kFlags);
  if (fd < 0 && errno == ENOENT) return false;
  if (fd < 0 && errno == EACCES) {
    // It may be written but not read: its old bytes could not be kept,
    // and a failing write would lose them. Refused before anything changes.
    const Descriptor writeOnly(::open(target.path.c_str(), O_WRONLY | kFlags));
    if (writeOnly.Get() >= 0) {
      CannotCreate(target.path, Reason(EACCES) + " (the file cannot be read, so its old content could not be kept)");
    }
    CannotCreate(target.path, Reason(EACCES));
  }
  if (fd < 0) CannotCreate(target.path, Reason(errno));
  Descriptor file(fd);
  struct stat status {};
  if (::fstat(fd, &status) != 0) CannotCreate(target.path, Reason(errno));
  if (!S_ISREG(status.st_mode)) CannotCreate(target.path, "not a regular file");
  Lock(calls, target, fd);
  struct stat named {};
  if (::fstat(fd, &status) != 0) CannotCreate(target.path, Reason(errno));
  if (status.st_nlink == 0 || ::lstat(target.path.c_str(), &named) != 0 || named.st_ino != status.st_ino ||
      named.st_dev != status.st_dev) {
    return false;
  }

  // All of it: a shorter picture cuts the tail off, a longer one covers it all.
  const OldContent old(calls, target, directoryFd, noDirectory, fd, static_cast<std::uint64_t>(status.st_size));

  const SignalsDeferred whileTheFileIsMixed;
  std::uint64_t size = 0;
  int error = 0;
  try {
    error = WriteContent(calls, fd, write, size);
  } catch (...) {
    // The writer's own failure: the old bytes go back before it is passed on.
    if (size > 0) Restore(calls, fd, old, size);
    throw;
  }
  std::uint64_t reached = size;
  if (error == 0) error = Sync(calls, fd);
  if (error == 0 && size < old.Size()) {
    reached = old.Size();  // the tail is cut off
    if (calls.ftruncate(fd, static_cast<off_t>(size)) != 0) error = errno;
    if (error == 0) error = Sync(calls, fd);
  }
  if (error != 0) {
    if (const int lost = Restore(calls, fd, old, reached)) {
      throw FileWriteError(target.path, Reason(error) + "; the old content could not be put back (" + Reason(lost) +
                                            "), the file is damaged");
    }
    throw FileWriteError(target.path, Reason(error) + "; the old content is back");
  }
  if (file.Close() != 0) CannotWrite(target.path, errno);
  return true;
}

int OpenDirectory(const std::string& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0 || errno != EACCES) return fd;
  return ::open(directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);  // enough to create and rename in
}

// An existing file that may not be written is refused before anything is
// made: with no write bit at all it is read-only, which holds even for the
// superuser; otherwise the system's reason (no right, a read-only mount).
void CheckWritable(const Target& target) {
  if (!target.existing) return;
  if ((target.existing->st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    CannotCreate(target.path, Reason(EACCES) + " (the file is read-only)");
  }
  if (::faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0) CannotCreate(target.path, Reason(errno));
}

// Whether the directory takes a new file: 0, or the reason it does not.
int NotWritable(const Target& target) {
  return ::faccessat(AT_FDCWD, target.directory.c_str(), W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
}

}  // namespace

void CheckReplaceable(const std::string& requestedPath) {
  if (requestedPath.empty()) throw FileCreateError("", "empty file name");
  const Target target = Resolve(requestedPath);
  CheckWritable(target);
  if (const int notWritable = NotWritable(target); !target.existing && notWritable != 0) {
    CannotCreate(target.path, Reason(notWritable));
  }
}

void WriteFileReplacing(const std::string& path, std::span<const std::uint8_t> content,
                        const FileSystemCalls& calls) {
  WriteFileReplacing(path, [content](const ByteSink& sink) { sink(content); }, calls);
}

void WriteFileReplacing(const std::string& requestedPath, const ContentWriter& write, const FileSystemCalls& calls) {
  if (requestedPath.empty()) throw FileCreateError("", "empty file name");
  for (int lookups = 0;; ++lookups) {
    const Target target = Resolve(requestedPath);
    CheckWritable(target);
    const int notWritable = NotWritable(target);
    if (!target.existing && notWritable != 0) CannotCreate(target.path, Reason(notWritable));
    // Where a new file is made: the new content, or a copy of the old.
    Descriptor directory(notWritable == 0 ? OpenDirectory(target.directory) : -1);
    const int noDirectory = directory.Get() >= 0 ? 0 : notWritable != 0 ? notWritable : errno;
    if (notWritable == 0 && (!target.existing || target.existing->st_nlink == 1)) {
      if (directory.Get() < 0) CannotCreate(target.path, Reason(noDirectory));
      if (ReplaceByRename(calls, target, directory.Get(), write) == RenameOutcome::Replaced) return;
    }
    if (ReplaceInPlace(calls, target, directory.Get(), noDirectory, write)) return;
    if (lookups == kMaxLookups) CannotCreate(target.path, "the file keeps being replaced by others");
  }
}

}  // namespace gyrel
