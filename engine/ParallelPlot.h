#pragma once
// The second pass on several threads: the iterations cut into the
// segments the first pass kept checkpoints for, counted by workers at once.

#include <cstdint>

#include "OrbitScan.h"
#include "PixelMapping.h"
#include "PlotIterations.h"
#include "PlotWorkspace.h"
#include "Progress.h"
#include "VisitCounts.h"

namespace gyrel {

// The counts, failures and progress reports of PlotSequential (added to
// what `visits` holds, as there; after a failure counted again from zero), counted by
// the workers of `workspace` (made for those segments and the size of
// `visits`); progress is still reported on the calling thread, in order.
// Throws std::invalid_argument, before counting anything, for checkpoints
// without a segment length or with too few points for n, and for a
// workspace made for no segments or for another size.
void PlotParallel(const MapParams& params, std::int64_t n, const PixelMapping& mapping,
                  const OrbitCheckpoints& checkpoints, PlotWorkspace& workspace, VisitCounts& visits,
                  const ReportProgress& progress);
// The same on `threads` threads, with a workspace of its own.
void PlotParallel(const MapParams& params, std::int64_t n, const PixelMapping& mapping,
                  const OrbitCheckpoints& checkpoints, int threads, VisitCounts& visits,
                  const ReportProgress& progress);

// Iterations start.done + 1 to n only, added to `visits`, on `threads`
// threads, reporting those iterations: what PlotSequentialFrom counts.
// After a failure the counts are incomplete (the caller plots again from
// the start).
void PlotParallelFrom(const MapParams& params, std::int64_t n, const PixelMapping& mapping,
                      const OrbitCheckpoints& checkpoints, const PlotCursor& start, int threads, VisitCounts& visits,
                      const ReportProgress& progress);

}  // namespace gyrel
