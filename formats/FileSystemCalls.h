#pragma once
// The calls through which a file is saved, replaceable so that the tests
// and the fuzzer can make a disk fail at any step.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace gyrel {

struct FileSystemCalls {
  int (*openat)(int directoryFd, const char* name, int flags, mode_t mode);
  ssize_t (*pwrite)(int fd, const void* data, size_t size, off_t offset);
  int (*fsync)(int fd);
  int (*ftruncate)(int fd, off_t length);
  int (*renameat)(int fromDirectoryFd, const char* from, int toDirectoryFd, const char* to);
  int (*flock)(int fd, int operation);
  // How long a save waits for another program's lock on the file before it
  // gives up: anyone who may read a file may lock it, and hold it.
  std::chrono::milliseconds lockPatience;
  // How large a file rewritten in place may be where no copy of its old
  // content can be made beside it (a folder the user may not write to):
  // its old bytes are then held in memory until the new ones are whole.
  std::uint64_t oldContentInMemory;
  static constexpr std::uint64_t kOldContentInMemory = std::uint64_t{256} << 20;  // the system's

  // The system's own calls.
  static const FileSystemCalls& System() {
    static constexpr FileSystemCalls calls{
        [](int directoryFd, const char* name, int flags, mode_t mode) { return ::openat(directoryFd, name, flags, mode); },
        ::pwrite,
        ::fsync,
        ::ftruncate,
        ::renameat,
        ::flock,
        std::chrono::seconds(30),
        kOldContentInMemory};
    return calls;
  }
};

}  // namespace gyrel
