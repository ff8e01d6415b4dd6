#pragma once
// Test support: a disk that fails at chosen steps of a save, through the
// calls WriteFileReplacing takes (FileSystemCalls).

#include <sys/file.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <functional>
#include <ostream>
#include <vector>

#include "FileSystemCalls.h"

enum class SaveStep { Create, Write, Sync, Truncate, Rename };
constexpr int kSaveSteps = 5;

struct InjectedFault {
  SaveStep step;
  int call;   // which call of the step fails, counted from 0
  int error;  // the errno it fails with; 0 makes a write stop short instead, after half its bytes
};

// As a failing test prints it: {Write, call 1, No space left on device}.
inline void PrintTo(const InjectedFault& fault, std::ostream* out) {
  static const char* const kSteps[kSaveSteps] = {"Create", "Write", "Sync", "Truncate", "Rename"};
  *out << "{" << kSteps[static_cast<int>(fault.step)] << ", call " << fault.call << ", "
       << (fault.error == 0 ? "stops short" : std::strerror(fault.error)) << "}";
}

// While it lives, Calls() fail as `faults` say and count every call; one
// at a time. `beforeCreate` runs before each creating call, with the
// directory and the name about to be made.
class InjectedFaults {
 public:
  explicit InjectedFaults(std::vector<InjectedFault> faults,
                          std::function<void(int directoryFd, const char* name)> beforeCreate = {})
      : faults_(std::move(faults)), beforeCreate_(std::move(beforeCreate)) {
    active_ = this;
  }
  ~InjectedFaults() { active_ = nullptr; }
  InjectedFaults(const InjectedFaults&) = delete;
  InjectedFaults& operator=(const InjectedFaults&) = delete;

  static const gyrel::FileSystemCalls& Calls() {
    static constexpr gyrel::FileSystemCalls calls{OpenAt,  PWrite, FSync, FTruncate, RenameAt,
                                                  ::flock, std::chrono::milliseconds(200),
                                                  gyrel::FileSystemCalls::kOldContentInMemory};
    return calls;
  }
  // How many calls of `step` were made.
  int Made(SaveStep step) const { return made_[static_cast<int>(step)]; }

 private:
  // The fault for this call of `step`, if any; counts the call.
  static const InjectedFault* Next(SaveStep step) {
    InjectedFaults& self = *active_;
    const int call = self.made_[static_cast<int>(step)]++;
    for (const InjectedFault& fault : self.faults_) {
      if (fault.step == step && fault.call == call) return &fault;
    }
    return nullptr;
  }
  static int OpenAt(int directoryFd, const char* name, int flags, mode_t mode) {
    if (active_->beforeCreate_) active_->beforeCreate_(directoryFd, name);
    if (const InjectedFault* fault = Next(SaveStep::Create)) return errno = fault->error, -1;
    return ::openat(directoryFd, name, flags, mode);
  }
  static ssize_t PWrite(int fd, const void* data, size_t size, off_t offset) {
    const InjectedFault* fault = Next(SaveStep::Write);
    if (fault && fault->error != 0) return errno = fault->error, -1;
    return ::pwrite(fd, data, fault && size > 1 ? size / 2 : size, offset);
  }
  static int FSync(int fd) {
    if (const InjectedFault* fault = Next(SaveStep::Sync)) return errno = fault->error, -1;
    return ::fsync(fd);
  }
  static int FTruncate(int fd, off_t length) {
    if (const InjectedFault* fault = Next(SaveStep::Truncate)) return errno = fault->error, -1;
    return ::ftruncate(fd, length);
  }
  static int RenameAt(int fromFd, const char* from, int toFd, const char* to) {
    if (const InjectedFault* fault = Next(SaveStep::Rename)) return errno = fault->error, -1;
    return ::renameat(fromFd, from, toFd, to);
  }

  static inline InjectedFaults* active_ = nullptr;
  std::vector<InjectedFault> faults_;
  std::function<void(int, const char*)> beforeCreate_;
  int made_[kSaveSteps] = {};
};
