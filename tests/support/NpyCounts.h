#pragma once
// Test support: a counts file (.npy) read back on its own terms, from its
// header's shape and dtype, without the program's writer.

#include <cstdint>
#include <filesystem>
#include <vector>

struct NpyCounts {
  int width = 0, height = 0;  // none where the file is no '<u8' array of two dimensions
  std::vector<std::uint64_t> counts;  // row by row, from the top
};

NpyCounts ReadNpyCounts(const std::filesystem::path& path);
