#pragma once
// The second pass on the calling thread: the orbit again, each point
// mapped onto the picture and counted where it lands.

#include <cstdint>

#include "Orbit.h"
#include "PixelMapping.h"
#include "PlotIterations.h"
#include "Progress.h"
#include "VisitCounts.h"

namespace gyrel {

// Iterations 1 to n: the first visit goes to the centre, each later one to
// the point the previous step mapped, so the last point is mapped but never
// visited. Visits outside the picture count nowhere. The visits are added
// to `visits`, which has the mapping's size (zeroed, for a render). A failure (EInvalidOp, a position beyond 32
// bits) ends the pass with the visits before it counted and the progress
// before it reported, as the one-by-one pass leaves them.
void PlotSequential(const MapParams& params, std::int64_t n, const PixelMapping& mapping, VisitCounts& visits,
                    const ReportProgress& progress);

// The same from `cursor` on, to iteration n, adding to `visits`; the
// cursor ends at iteration n.
void PlotSequentialFrom(const MapParams& params, std::int64_t n, const PixelMapping& mapping, PlotCursor& cursor,
                        VisitCounts& visits, const ReportProgress& progress);

}  // namespace gyrel
