/*
 * Holds a picture in one row-by-row vector, sized at construction, and checks bounds before
 * computing an index.
 */
#include "MemorySurface.h"

#include <algorithm>
#include <cstddef>

namespace gyrel {

// The pixel count is taken from the clamped members, so width_ and height_ must stay declared
// before pixels_.
MemorySurface::MemorySurface(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), Black) {}

Colour MemorySurface::Read(int x, int y) const {
  if (!Contains(x, y)) return InvalidColour;
  return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

void MemorySurface::Write(int x, int y, std::uint32_t value) {
  if (!Contains(x, y)) return;
  pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] =
      value > White.Value() ? White : Colour(value);
}

}  // namespace gyrel
