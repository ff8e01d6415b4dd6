#include "TemporaryFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

namespace gyrel {
namespace {

// ".gyrel-", the system (6 digits), "-", the file (6 digits), "-" and the
// name's number among the file's: short enough for the signal handler's
// copy, and independent of the target's length, which may already take
// all 255 bytes a name can have.
constexpr char kPrefix[] = ".gyrel-";
constexpr std::size_t kPrefixLength = sizeof kPrefix - 1;
constexpr std::size_t kDigitsEach = 6;
constexpr std::size_t kNameLength = kPrefixLength + 2 * (kDigitsEach + 1) + 1;
constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
static_assert(TemporaryFile::kNames <= 36, "one digit numbers a name");

std::uint64_t Mixed(std::uint64_t value) {
  value ^= value >> 31;
  value *= 0xBF58476D1CE4E5B9;
  value ^= value >> 29;
  value *= 0x94D049BB133111EB;
  return value ^ value >> 32;
}

std::uint64_t Hash(const std::string& text) {
  std::uint64_t hash = 0xCBF29CE484222325;  // FNV-1a
  for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3;
  return Mixed(hash);
}

void PutDigits(char* at, std::uint64_t value) {
  for (std::size_t i = 0; i < kDigitsEach; ++i, value /= 36) at[i] = kDigits[value % 36];
}

// The system the process runs on: this boot of this machine, which the
// kernel names afresh at every start, so that containers on one machine
// share it and another machine has its own. Where it cannot be read (no
// /proc), the process's own, which no other shares.
std::uint64_t ThisSystem() {
  static const std::uint64_t system = [] {
    std::string boot;
    std::getline(std::ifstream("/proc/sys/kernel/random/boot_id"), boot);
    if (!boot.empty()) return Hash(boot);
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return Mixed(static_cast<std::uint64_t>(now.tv_nsec) ^ static_cast<std::uint64_t>(now.tv_sec) << 30 ^
                 static_cast<std::uint64_t>(::getpid()) << 40);
  }();
  return system;
}

// The name number `index` of the temporary files of the file whose name
// hashes to `target`.
void TemporaryName(char (&name)[32], std::uint64_t target, int index) {
  static_assert(kNameLength < sizeof name);
  char* at = name;
  at = std::copy_n(kPrefix, kPrefixLength, at);
  PutDigits(at, ThisSystem());
  at[kDigitsEach] = '-';
  PutDigits(at + kDigitsEach + 1, target);
  at[2 * kDigitsEach + 1] = '-';
  at[2 * kDigitsEach + 2] = kDigits[index];
  name[kNameLength] = '\0';
}

bool SameFile(const struct stat& one, const struct stat& other) {
  return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// Whether the name `name` of the directory still leads to the open file `fd`.
bool StillNamed(int directoryFd, const char* name, int fd) {
  struct stat named {}, opened {};
  return ::fstat(fd, &opened) == 0 && ::fstatat(directoryFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         SameFile(named, opened);
}

// Removes the file `name` if no save holds its lock; true if it did. The
// lock is taken (exclusive, so that of two saves that find the file only
// one removes it), so that a save making the file just now finds it taken
// and gives the name up, and the name is removed before the lock is given
// back, so that a save that takes the lock after that sees the name gone.
// Opened for writing: NFS emulates an exclusive lock with one that needs
// it.
bool RemoveIfLeftOver(int directoryFd, const char* name) {
  struct stat named {};
  if (::fstatat(directoryFd, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode)) return false;
  // O_NONBLOCK and O_NOFOLLOW: should the name have become a FIFO or a link
  // since it was looked at, nothing blocks and nothing is followed.
  const int fd = ::openat(directoryFd, name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat opened {};
  const bool leftOver = ::fstat(fd, &opened) == 0 && SameFile(named, opened) &&
                        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && StillNamed(directoryFd, name, fd);
  const bool removed = leftOver && ::unlinkat(directoryFd, name, 0) == 0;
  ::close(fd);
  return removed;
}

}  // namespace

TemporaryFile::TemporaryFile(const FileSystemCalls& calls, int directoryFd, const std::string& targetName,
                             mode_t mode)
    : calls_(calls), directoryFd_(directoryFd) {
  const std::uint64_t target = Hash(targetName);
  int index = 0;
  for (int tries = 0; index < kNames; ++index, tries = 0) {
    TemporaryName(name_, target, index);
    error_ = Create(mode);
    // A name taken by a leftover is taken again once the leftover is gone;
    // by a save still running, or by something else, it is passed by.
    while (error_ == EEXIST && ++tries < 4 && RemoveIfLeftOver(directoryFd_, name_)) error_ = Create(mode);
    if (error_ == 0) break;
    if (error_ != EEXIST && error_ != EAGAIN) return;
  }
  if (error_ != 0) {
    error_ = EEXIST;
    return;
  }
  // The file's other names: what saves no longer running left there goes
  // too (those before this one were looked at on the way).
  char other[32] = {};
  for (int later = index + 1; later < kNames; ++later) {
    TemporaryName(other, target, later);
    RemoveIfLeftOver(directoryFd_, other);
  }
}

int TemporaryFile::Create(mode_t mode) {
  int error = 0;
  {
    // Armed only once the name is ours: a name that was taken is another
    // file's. A signal meanwhile waits until it is armed.
    const SignalsDeferred untilArmed;
    fd_ = calls_.openat(directoryFd_, name_, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    error = errno;
    if (fd_ >= 0) removedOnSignal_.emplace(directoryFd_, name_);
  }
  if (fd_ < 0) return error;
  int locked = 0;
  do locked = ::flock(fd_, LOCK_EX | LOCK_NB);
  while (locked != 0 && errno == EINTR);
  // Locked first by a save that took it for a leftover, which removes it,
  // or removed by one before the lock was ours: another name is tried. A
  // file system without locks keeps the file unlocked, and no save there
  // takes it for a leftover.
  if ((locked != 0 && errno == EWOULDBLOCK) || (locked == 0 && !StillNamed(directoryFd_, name_, fd_))) {
    Forget();
    return EAGAIN;
  }
  lockHolder_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  if (lockHolder_ < 0) {
    error = errno;
    ::unlinkat(directoryFd_, name_, 0);
    Forget();
    return error;
  }
  return 0;
}

void TemporaryFile::Forget() {
  removedOnSignal_.reset();
  if (fd_ >= 0) ::close(fd_);
  if (lockHolder_ >= 0) ::close(lockHolder_);
  fd_ = lockHolder_ = -1;
}

TemporaryFile::~TemporaryFile() {
  // The name goes before the lock, so that no clean-up finds it unlocked.
  if (error_ == 0 && !renamed_) ::unlinkat(directoryFd_, name_, 0);
  Forget();
}

int TemporaryFile::Close() {
  const int result = ::close(fd_);
  fd_ = -1;
  return result;
}

int TemporaryFile::RenameTo(const std::string& name) {
  if (calls_.renameat(directoryFd_, name_, directoryFd_, name.c_str()) != 0) return errno;
  renamed_ = true;
  return 0;
}

}  // namespace gyrel
