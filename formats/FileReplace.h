#pragma once
// Writing a whole file so that an existing one is replaced only by a
// complete new content.

#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>

#include "ByteSink.h"
#include "FileSystemCalls.h"

namespace gyrel {

// A failure to save, naming the file and the reason apart, so that a
// program can print the name as its messages print names; what() is
// "NAME: REASON".
class FileError : public std::runtime_error {
 public:
  FileError(const std::string& path, const std::string& reason)
      : std::runtime_error(path.empty() ? reason : path + ": " + reason), path_(path), reason_(reason) {}

  const std::string& Path() const { return path_; }
  const std::string& Reason() const { return reason_; }

 private:
  std::string path_;
  std::string reason_;
};

// The file cannot be created for writing: a missing directory, no right to
// write there, an existing file that is read-only (no write permission bit
// set, which holds even for the superuser) or on a read-only file system, a
// file that may be written but not read where it would have to be
// rewritten in place (its old bytes could not be kept), or one larger than
// the calls' oldContentInMemory where it would have to be rewritten in
// place and no copy of it can be made beside it, a loop of symbolic
// links, a link that the kernel's link protection would not follow, or
// something that is not a regular file (a directory, a FIFO, a device),
// named directly or through links. Nothing was changed.
class FileCreateError : public FileError {
 public:
  using FileError::FileError;
};

// Writing failed after the file was begun (a full disk, a file past the
// size limit, say). No partial file is left behind, and the existing file,
// if any, has its old content again. A file rewritten in place says which
// in the reason: "the old content is back", or where putting it back
// failed too, "the old content could not be put back".
class FileWriteError : public FileError {
 public:
  using FileError::FileError;
};

// What a save of `path` checks before it makes anything, alone: that the
// name leads to a regular file that may be written, or to none in a
// directory that takes a new one (links followed as the save follows them).
// Throws FileCreateError with the reason the save would give; changes
// nothing. A long render asks it before it begins, so that a name it cannot
// save to is found at once, not after the work.
void CheckReplaceable(const std::string& path);

// Writes `content` to `path` and flushes it to the disk. Symbolic links are
// followed as a shell's `>` follows them, under the kernel's link
// protection whatever the machine's own setting: in a sticky directory that
// anyone may write to, only a link of the user's own or of the directory's
// owner is followed. The file a link points to is written, and created if
// the link dangles; the link stays.
//
// Where it is safe, a complete new file is written beside the target under
// a short temporary name and renamed over it: the directory is writable and
// the target is absent, or has one link and an owner, permission bits
// (set-user-id and set-group-id dropped, as a copy drops them), ACLs and
// extended attributes that the new file can be given. Otherwise (a
// directory the user may not write to, a file with other hard links or of
// another owner, a name the rename may not replace, such as a file mounted
// over) the target is rewritten in place under an advisory lock, so that
// saves of one file follow one another, its old bytes kept in a temporary
// copy beside it and written back where the new ones reached if the
// writing fails; where no copy can be made there (a folder the user may
// not write to, a full disk), they are kept in memory instead, up to the
// calls' oldContentInMemory. The temporary files are removed on the signals
// that end the program once InstallSignalCleanup has run, however many
// saves run side by side; an in-place rewrite is finished before such a
// signal takes its course. What saves of the file no longer running left
// beside it (a save killed by SIGKILL) is removed on the way (see
// TemporaryFile).
//
// `calls` are the system's unless a test stands in for them.
void WriteFileReplacing(const std::string& path, std::span<const std::uint8_t> content,
                        const FileSystemCalls& calls = FileSystemCalls::System());

// Gives the content to its sink piece by piece, in order.
using ContentWriter = std::function<void(const ByteSink&)>;

// The same, with the content made as it is written, so that a large file is
// never held whole in memory: each piece goes to the file as it comes.
// `write` is called once, or once more from the start where the file turns
// out to need rewriting in place after all (a rename it may not do), so it
// must give the same bytes each time; an exception of its own leaves things
// as a failed write does and is passed on.
void WriteFileReplacing(const std::string& path, const ContentWriter& write,
                        const FileSystemCalls& calls = FileSystemCalls::System());

}  // namespace gyrel
