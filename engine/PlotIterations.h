#pragma once
// The plot's loop, shared by the one-by-one pass and the parallel one:
// visit the current pixel, step, map the new point.

#include <algorithm>
#include <cstdint>

#include "PixelMapping.h"
#include "Progress.h"

namespace gyrel {

// Where a plot stands after `done` iterations: the orbit after `done`
// steps and the pixel of the next visit (the centre before the first).
struct PlotCursor {
  std::int64_t done = 0;
  OrbitPoint point;
  Position position;
};

// The cursor at iteration `done` of an orbit that is at `point`: the
// centre's first visit, or the point mapped (which may throw).
inline PlotCursor CursorAt(const PixelMapping& mapping, std::int64_t done, const OrbitPoint& point) {
  return {done, point, done == 0 ? mapping.Centre() : mapping.Map(point)};
}

// Iterations cursor.done + 1 to `last`: the visits go to `visit(at,
// count)` a block at a time, each `at[i]` a pixel's index or kOutside, and
// `afterBlock(j)` runs after iteration j whenever j is a multiple of
// kProgressEvery. On a failure `failedAt` is the iteration that failed,
// whose visit was made; the cursor then stays where it was.
//
// The state is copied into locals so that the loop keeps it in registers.
// The visits of a block are counted after it: a count's store waits for
// its address, and the steps' loads behind it would wait too.
template <class Visit, class AfterBlock>
void PlotIterations(const MapOperands& operands, const PixelMapping& mapping, PixelIndex index, PlotCursor& cursor,
                    std::int64_t last, const Visit& visit, const AfterBlock& afterBlock, std::int64_t& failedAt) {
  constexpr std::int64_t kBlock = kProgressEvery;
  OrbitPoint current = cursor.point;
  Position position = cursor.position;
  const PixelMapping local = mapping;
  std::size_t pending[kBlock];
  int visits = 0;
  const auto countPending = [&] {
    visit(static_cast<const std::size_t*>(pending), visits);
    visits = 0;
  };
  std::int64_t j = cursor.done;
  try {
    while (j < last) {
      const std::int64_t blockEnd = std::min(last, (j / kBlock + 1) * kBlock);
      while (j < blockEnd) {
        pending[visits++] = index(position);
        current = OrbitStep(current.x, current.y, operands);
        ++j;
        position = local.Map(current);
      }
      countPending();
      if (j % kBlock == 0) afterBlock(j);
    }
  } catch (...) {
    countPending();
    failedAt = j;
    throw;
  }
  cursor = {j, current, position};
}

}  // namespace gyrel
