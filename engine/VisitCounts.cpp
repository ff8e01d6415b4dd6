#include "VisitCounts.h"

#include <algorithm>

namespace gyrel {

void VisitCounts::Reset(int newWidth, int newHeight) {
  const int w = std::max(newWidth, 0), h = std::max(newHeight, 0);
  // The size changes only once the memory is had.
  counts.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
  width = w;
  height = h;
}

}  // namespace gyrel
