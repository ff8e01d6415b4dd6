#pragma once
// The renderer as it was first written, one visit at a time through the
// surface: the oracle the engine's faster passes are checked against.

#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

#include "MemorySurface.h"
#include "Orbit.h"

namespace gyrel::reference {

struct Render {
  MemorySurface picture;
  std::vector<std::pair<int, int>> visits;  // every visit's pixel, inside the picture or not
  std::vector<int> reports;
  std::exception_ptr failure;  // null when the render succeeded
};

// Both passes, n iterations, onto a black width x height picture; a failure
// is caught and kept, with what was drawn and reported before it.
Render RenderOneByOne(const MapParams& params, std::int64_t n, int width, int height);

// The second pass alone, with the given minima and scales.
Render PlotOneByOne(const MapParams& params, std::int64_t n, Real6Value xmin, Real6Value ymin, Real6Value sx,
                    Real6Value sy, int width, int height);

// Where the orbit's first n steps first fail to be stored: the step (from
// 1; 0 where none does), the point of the step before, and the coordinate
// whose store failed, x being stored first.
struct FirstFailure {
  std::int64_t step = 0;
  OrbitPoint from;
  char coordinate = 0;
};
FirstFailure FollowUntilItFails(const MapParams& params, std::int64_t n);

// How often each pixel of the picture was visited, row by row.
std::vector<std::uint64_t> CountsOf(const Render& render);

}  // namespace gyrel::reference
