#pragma once
// The second pass: the orbit again, each point mapped onto the picture and
// counted where it lands.

#include <cstdint>

#include "OrbitScan.h"
#include "VisitCounts.h"

namespace gyrel {

// Where a point lands: column (x - xmin) * sx and row (y - ymin) * sy,
// rounded to the nearest integer; the scales fixed by the first pass.
struct PixelMapping {
  Real6AtRest xmin, ymin, sx, sy;
  int width, height;
};

// Iterations 1 to n: the first visit goes to the centre, each later one to
// the point the previous step mapped, so the last point is mapped but never
// visited. Visits outside the picture count nowhere. `visits` must be
// zeroed at the mapping's size. A failure (EInvalidOp, a position beyond 32
// bits) ends the pass with the visits before it counted and the progress
// before it reported, as the one-by-one pass leaves them.
//
// On the calling thread alone:
void PlotSequential(const MapParams& params, std::int64_t n, const PixelMapping& mapping, VisitCounts& visits,
                    const ReportProgress& progress);

// The same counts, failures and progress reports, with the iterations cut
// into the segments of `checkpoints` and counted on `threads` threads;
// progress is still reported on the calling thread, in order.
void PlotParallel(const MapParams& params, std::int64_t n, const PixelMapping& mapping,
                  const OrbitCheckpoints& checkpoints, int threads, VisitCounts& visits,
                  const ReportProgress& progress);

}  // namespace gyrel
