#pragma once
// The files a save makes beside the file it saves: the new content before
// it takes the file's name, or a copy of the old content while the file is
// rewritten in place. Their names (".gyrel-" and 15 letters, digits and
// dashes) say which system made them and for which file, and each file has
// few of them, so that a save looks at all of its file's without listing
// the folder.

#include <sys/types.h>

#include <optional>
#include <string>

#include "FileSystemCalls.h"
#include "SignalCleanup.h"

namespace gyrel {

class TemporaryFile {
 public:
  // As many saves of one file as may run at once on one system.
  static constexpr int kNames = 36;

  // A new file beside the file `targetName` of the directory open as
  // `directoryFd`, open for reading and writing, with the bits the umask
  // leaves of `mode`; Error() says whether it was made. While it lives it
  // is removed by the signals that end the program (once
  // InstallSignalCleanup has run), and it is locked, so that a save that
  // finds it can tell it from what a save no longer running left: what is
  // found under the file's names with no lock held (a save killed by
  // SIGKILL left it, say) is removed on the way. Only this system's names
  // are looked at (this boot of this machine's), since only its locks are
  // sure to be seen here (a folder that several machines share over NFS
  // may have locks each machine's alone), and only regular files that may
  // be opened for writing: what an older Gyrel left, which held no lock,
  // stays.
  TemporaryFile(const FileSystemCalls& calls, int directoryFd, const std::string& targetName, mode_t mode);
  ~TemporaryFile();  // removes the file unless it was renamed
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // 0, or why no file could be made: EEXIST where saves still running hold
  // every name of the file.
  int Error() const { return error_; }
  int Fd() const { return fd_; }
  // The result of close, which reports late write failures of some file
  // systems. The lock stays until the file is renamed or removed.
  int Close();
  // 0 or the error; the file has the name `name` from then on.
  int RenameTo(const std::string& name);

 private:
  // 0 once the file `name_` is this save's, locked where the file system
  // has locks; otherwise why not, EAGAIN where a save that took it for a
  // leftover is removing it.
  int Create(mode_t mode);
  void Forget();

  const FileSystemCalls& calls_;
  int directoryFd_;
  char name_[32] = {};
  int fd_ = -1;
  int lockHolder_ = -1;  // the same open file as fd_, so that its lock outlives Close
  std::optional<RemovedOnSignal> removedOnSignal_;  // armed until the file is renamed or removed
  bool renamed_ = false;
  int error_ = 0;
};

}  // namespace gyrel
