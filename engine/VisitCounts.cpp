#include "VisitCounts.h"

#include <algorithm>

namespace gyrel {

void VisitCounts::Reset(int newWidth, int newHeight) {
  width = std::max(newWidth, 0);
  height = std::max(newHeight, 0);
  counts.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
}

void PaintVisits(const VisitCounts& visits, PixelSurface& surface) {
  for (int y = 0; y < visits.height; ++y) {
    for (int x = 0; x < visits.width; ++x) {
      const std::uint32_t count = visits.At(x, y);
      // A colour read back is at most white, so the sum cannot wrap.
      if (count != 0) surface.Write(x, y, surface.Read(x, y) + count * HitStep);
    }
  }
}

}  // namespace gyrel
