#pragma once
// What the plot pass produces: how often the orbit visited each pixel.

#include <cstdint>
#include <vector>

#include "PixelSurface.h"

namespace gyrel {

// Added to a pixel's colour value at every visit: red E8 and green 03.
inline constexpr std::uint32_t HitStep = 1000;

struct VisitCounts {
  // A count stops here. A pixel is white from 16778 visits on (16778 * HitStep
  // passes 0xFFFFFF), so the cap changes no colour of the window's rule.
  static constexpr std::uint16_t kMaxCount = 65535;

  int width = 0, height = 0;
  // Row-major, from the top row; width * height entries.
  std::vector<std::uint16_t> counts;

  // All zero, at the given size (a negative side counts as 0).
  void Reset(int newWidth, int newHeight);
  std::uint16_t At(int x, int y) const {
    return counts[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
};

// The window's colour of a pixel visited `visits` times on a black surface:
// HitStep added at each visit, white once the sum passes 0xFFFFFF.
constexpr Colour VisitColour(std::uint32_t visits) noexcept {
  return visits > White / HitStep ? White : visits * HitStep;
}

// Adds HitStep for every visit to the surface's colour, once per visited
// pixel: the colour the visits one by one leave, since a surface stops at
// white. Pixels without visits are not touched.
void PaintVisits(const VisitCounts& visits, PixelSurface& surface);

}  // namespace gyrel
