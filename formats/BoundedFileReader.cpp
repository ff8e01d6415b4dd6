/*
 * Opens a path, keeps the descriptor only if fstat finds a regular file, and serves reads by
 * offset from it. pread leaves the file position alone, so ReadAt calls may come in any order.
 * ReadAll builds on ReadAt and trusts the bytes that arrive, with the size noted at opening as its
 * first guess.
 */
#include "BoundedFileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

namespace gyrel {

BoundedFileReader::BoundedFileReader(const std::string& path) {
  // O_NONBLOCK: opening a FIFO with no writer would wait for one. It does
  // nothing to the reads of a regular file.
  descriptor_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (descriptor_ < 0) throw FileReadError(std::strerror(errno));
  struct stat status {};
  if (::fstat(descriptor_, &status) != 0) {
    // The destructor does not run when a constructor throws, so the descriptor is closed by hand;
    // errno is saved first because close may change it.
    const int error = errno;
    ::close(descriptor_);
    throw FileReadError(std::strerror(error));
  }
  if (!S_ISREG(status.st_mode)) {
    ::close(descriptor_);
    throw FileReadError(S_ISDIR(status.st_mode) ? std::strerror(EISDIR) : "not a regular file");
  }
  size_ = static_cast<std::uint64_t>(status.st_size);
}

BoundedFileReader::~BoundedFileReader() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

BoundedFileReader::BoundedFileReader(BoundedFileReader&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), size_(other.size_) {}

BoundedFileReader& BoundedFileReader::operator=(BoundedFileReader&& other) noexcept {
  // The old descriptor passes to `other`, whose destructor closes it.
  std::swap(descriptor_, other.descriptor_);
  std::swap(size_, other.size_);
  return *this;
}

std::size_t BoundedFileReader::ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) const {
  std::size_t done = 0;
  while (done < bytes.size()) {
    if (offset + done > static_cast<std::uint64_t>(INT64_MAX)) break;  // past any file
    const ssize_t got = ::pread(descriptor_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw FileReadError(std::strerror(errno));
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

std::vector<std::uint8_t> BoundedFileReader::ReadAll(std::size_t maxBytes) const {
  const std::string tooLarge = "larger than " + std::to_string(maxBytes) + " bytes";
  if (size_ > maxBytes) throw FileReadError(tooLarge);
  // Up to the end, wherever it has moved since the file was opened, or to
  // one byte past the bound.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size_) + 1);
  std::size_t got = 0;
  for (;;) {
    got += ReadAt(got, std::span(bytes).subspan(got));
    if (got > maxBytes) throw FileReadError(tooLarge);
    // A short count means the end of the file, while a full buffer may hide more. With maxBytes
    // 100 and 60 bytes at opening, a full 61-byte buffer grows to min(122, 101) = 101, and a 101st
    // byte is refused above.
    if (got < bytes.size()) break;
    bytes.resize(std::min(2 * bytes.size(), maxBytes + 1));
  }
  bytes.resize(got);
  return bytes;
}

}  // namespace gyrel
