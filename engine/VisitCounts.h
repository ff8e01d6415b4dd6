#pragma once
// What the plot pass produces: how often the orbit visited each pixel.

#include <cstdint>
#include <vector>

namespace gyrel {

struct VisitCounts {
  // A count stops here. The window's colours are white from 16778 visits
  // on, so the cap changes none of them.
  static constexpr std::uint16_t kMaxCount = 65535;

  int width = 0, height = 0;
  // Row-major, from the top row; width * height entries.
  std::vector<std::uint16_t> counts;

  // All zero, at the given size (a negative side counts as 0). Throws
  // std::bad_alloc, leaving the counts as they were, when the memory cannot
  // be had.
  void Reset(int newWidth, int newHeight);
  std::uint16_t At(int x, int y) const {
    return counts[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
};

}  // namespace gyrel
