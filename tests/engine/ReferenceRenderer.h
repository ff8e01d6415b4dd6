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

// How often each pixel of the picture was visited, row by row.
std::vector<std::uint64_t> CountsOf(const Render& render);

}  // namespace gyrel::reference
