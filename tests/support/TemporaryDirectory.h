#pragma once
// Test support: a directory of a test's own.

#include <cstddef>
#include <filesystem>
#include <string>

// A new, empty directory under the system's temporary directory, removed
// with all it holds when this goes, even where a test took the rights away
// from it or from folders inside it (the owner gets them back first, so that
// this works without root too).
class TemporaryDirectory {
 public:
  // `prefix` starts the directory's name, which is unique to this object.
  explicit TemporaryDirectory(const std::string& prefix = "gyrel-test");
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // The path of `name` inside the directory.
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  // How many entries the directory holds, not counting "." and "..".
  std::size_t Entries() const;

 private:
  std::filesystem::path path_;
};
