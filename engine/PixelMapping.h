#pragma once
// Where an orbit point lands on the picture, and where that is in the counts.

#include <cstddef>
#include <limits>

#include "Aspect.h"
#include "DoubleChains.h"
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

  // Throws EInvalidOp beyond 32 bits, unless farPointsOutside: then a
  // point that far lands at -1, outside (a view's mapping has such points;
  // the orbit's own bounds map every point near the picture).
  bool farPointsOutside = false;

#ifdef GYREL_DOUBLE_CHAINS
  // Decided in doubles where they can (nearly always).
  Position Map(const OrbitPoint& point) const {
    Position position;
    const bool xDecided = double_chains::PixelOffset(point.x.AtRest(), xmin, sx, position.px);
    const bool yDecided = double_chains::PixelOffset(point.y.AtRest(), ymin, sy, position.py);
    if (!(xDecided && yDecided)) [[unlikely]] return MapInExtended(point);
    return position;
  }
#else
  Position Map(const OrbitPoint& point) const { return MapInExtended(point); }
#endif
  // The mapping as the x87 computes it, operation by operation.
  Position MapInExtended(const OrbitPoint& point) const {
    return {Round((point.x.Value() - Extended(xmin)) * Extended(sx)),
            Round((point.y.Value() - Extended(ymin)) * Extended(sy))};
  }
  // Where the first visit goes.
  Position Centre() const { return {width / 2, height / 2}; }

 private:
  int Round(Extended offset) const {
    if (farPointsOutside && !(offset > Extended(-(1 << 30)) && offset < Extended(1 << 30))) return -1;
    return RoundToInt(offset);
  }
};

// The mapping of the given minima and scales.
PixelMapping MappingOf(const OrbitBounds& bounds, Real6Value sx, Real6Value sy, int width, int height);
// The scales of the bounds a scan found, and the mapping they make: throws
// the failures of the divisions (a range of 0).
PixelMapping MappingOf(const OrbitBounds& bounds, int width, int height);
// The mapping of a window (a view, or the bounds a scan found) with the
// given aspect; Fill is the one above. Keep: s := the smaller of the stored
// scales W / (xmax - xmin) and H / (ymax - ymin); the other axis's minimum
// := its centre (min + max) / 2 less side / (2 s), in extended arithmetic,
// stored in six bytes.
PixelMapping MappingOf(const OrbitBounds& window, int width, int height, Aspect aspect);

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
