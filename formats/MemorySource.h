#pragma once
// Bytes in memory read the way BoundedFileReader reads a file, by offset,
// so that a reader of untrusted files walks a buffer with the same code.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

namespace gyrel {

class MemorySource {
 public:
  explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint64_t Size() const { return bytes_.size(); }
  // Fills `into` from `offset`, or its start where the bytes end first;
  // returns how many bytes were copied.
  std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) const {
    if (offset >= bytes_.size()) return 0;
    const std::size_t count = std::min<std::uint64_t>(into.size(), bytes_.size() - offset);
    std::memcpy(into.data(), bytes_.data() + offset, count);
    return count;
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

}  // namespace gyrel
