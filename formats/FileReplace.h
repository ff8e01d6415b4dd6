#pragma once
// Writing a whole file so that an existing one is replaced only by a
// complete new content.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace gyrel {

// The file cannot be created for writing: a missing directory, no right to
// write there, an existing file that is read-only (no write permission bit
// set, which holds even for the superuser), a loop of symbolic links, or
// something that is not a regular file (a directory, a FIFO, a device),
// named directly or through links. Nothing was changed.
class FileCreateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writing failed after the file was begun (a full disk, say). The existing
// file, if any, has its old content again and no partial file is left
// behind.
class FileWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes `content` to `path` and flushes it to the disk. Symbolic links are
// followed as a shell's `>` follows them: the file a link points to is
// written, and created if the link dangles; the link stays.
//
// Where it is safe, a complete new file is written beside the target under
// a short temporary name and renamed over it: the directory is writable and
// the target is absent, or has one link and an owner and permission bits
// that the new file can be given. Otherwise (a directory the user may not
// write to, a file with other hard links or of another owner) the target is
// rewritten in place, its old bytes kept in memory and written back if the
// writing fails. The temporary file is removed on the signals that end the
// program once InstallSignalCleanup has run; an in-place rewrite is
// finished before such a signal takes its course.
void WriteFileReplacing(const std::string& path, std::span<const std::uint8_t> content);

}  // namespace gyrel
