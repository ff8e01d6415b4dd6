#pragma once
// Writing a whole file so that an existing one is replaced only by a
// complete new content.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace gyrel {

// The file cannot be created for writing: a missing directory, no right to
// write there, or an existing file that is read-only (no write permission
// bit set, which holds even for the superuser). Nothing was changed.
class FileCreateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writing failed after the file was begun (a full disk, say). The existing
// file, if any, is untouched and no partial file is left behind.
class FileWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes `content` to a new file beside `path`, flushes it to the disk and
// then renames it over `path`. An existing file keeps its permission bits;
// a symbolic link to an existing file has that file replaced and stays a link.
void WriteFileReplacing(const std::string& path, std::span<const std::uint8_t> content);

}  // namespace gyrel
