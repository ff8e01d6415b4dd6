#pragma once
// The two-pass renderer of the hopalong attractor
//   x' = y - sign(x) * sqrt(|b * x - c|),  y' = a - x
// started at (0, 0): the first pass finds how far the orbit reaches, the
// second maps it onto the picture and counts the visits of every pixel.

#include <cstdint>

#include "Orbit.h"
#include "OrbitScan.h"
#include "VisitCounts.h"

namespace gyrel {

// Every function below may throw the failures of FloatFailures.h; they end
// the rendering where they occur, and the visits made so far stay. n of 0
// or less runs no iterations. `threads` of 1 or less runs both passes on
// the calling thread; more count the second pass on that many threads,
// with the same counts, failures and progress reports.
OrbitBounds ScanBounds(const MapParams& params, std::int64_t n, const ReportProgress& progress);

// Both passes: counts the visits of n iterations at width x height into
// `visits`, which it resizes and zeroes first (on several threads, on a
// spare core while the first pass runs: `progress` must not read
// `visits`); after a failure `visits` holds the visits made before it.
void RenderAttractor(const MapParams& params, std::int64_t n, int width, int height, VisitCounts& visits,
                     const ReportProgress& progress, int threads = 1);

// The second pass alone, on the calling thread, with the given minima and
// scales, counted into `visits` as RenderAttractor counts, also after a
// failure.
void PlotOrbit(const MapParams& params, std::int64_t n, const OrbitBounds& bounds, Real6Value sx, Real6Value sy,
               int width, int height, VisitCounts& visits, const ReportProgress& progress);

}  // namespace gyrel
