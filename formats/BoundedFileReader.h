#pragma once
// Reading a file that someone else may have made: only a regular file, and
// never more of it than the reader allows.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace gyrel {

// The file cannot be read as asked; what() says why, in the system's words
// where it has them ("No such file or directory", "Is a directory").
class FileReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A regular file opened for reading. A FIFO, a device or a socket is
// refused before anything is read from it: it could block for ever or
// never end (/dev/zero). Reads go by offset, so that a reader can pass over
// what it does not need (a picture's pixels) without reading it.
class BoundedFileReader {
 public:
  // Throws FileReadError.
  explicit BoundedFileReader(const std::string& path);
  ~BoundedFileReader();
  BoundedFileReader(BoundedFileReader&& other) noexcept;
  BoundedFileReader& operator=(BoundedFileReader&& other) noexcept;
  BoundedFileReader(const BoundedFileReader&) = delete;
  BoundedFileReader& operator=(const BoundedFileReader&) = delete;

  // The size when the file was opened.
  std::uint64_t Size() const { return size_; }

  // Fills `bytes` from `offset`, or its start where the file ends first;
  // returns how many bytes were read. Throws FileReadError.
  std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) const;

  // The whole file, where it holds at most `maxBytes`; throws FileReadError
  // otherwise, having read no more than that.
  std::vector<std::uint8_t> ReadAll(std::size_t maxBytes) const;

 private:
  int descriptor_ = -1;
  std::uint64_t size_ = 0;
};

}  // namespace gyrel
