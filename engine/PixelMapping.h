#pragma once
// Where an orbit point lands on the picture, and where that is in the counts.

#include <cstddef>
#include <limits>

#include "Orbit.h"
#include "OrbitScan.h"

namespace gyrel {

struct Position {
  int px, py;
};

// Column (x - xmin) * sx and row (y - ymin) * sy, rounded to the nearest
// integer; the scales fixed by the first pass.
struct PixelMapping {
  Real6AtRest xmin, ymin, sx, sy;
  int width, height;

  // Throws EInvalidOp beyond 32 bits.
  Position Map(const OrbitPoint& point) const {
    return {RoundToInt((point.x.Value() - Extended(xmin)) * Extended(sx)),
            RoundToInt((point.y.Value() - Extended(ymin)) * Extended(sy))};
  }
  // Where the first visit goes.
  Position Centre() const { return {width / 2, height / 2}; }
};

// The mapping of the given minima and scales.
PixelMapping MappingOf(const OrbitBounds& bounds, Real6Value sx, Real6Value sy, int width, int height);
// The scales of the bounds a scan found, and the mapping they make: throws
// the failures of the divisions (a range of 0).
PixelMapping MappingOf(const OrbitBounds& bounds, int width, int height);

// Where a visit lands in the counts, or kOutside.
inline constexpr std::size_t kOutside = std::numeric_limits<std::size_t>::max();

struct PixelIndex {
  std::size_t width, height;
  std::size_t operator()(Position position) const {
    if (static_cast<std::size_t>(static_cast<unsigned>(position.px)) >= width ||
        static_cast<std::size_t>(static_cast<unsigned>(position.py)) >= height)
      return kOutside;
    return static_cast<std::size_t>(position.py) * width + static_cast<std::size_t>(position.px);
  }
};

}  // namespace gyrel
