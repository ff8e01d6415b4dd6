#pragma once
// The two-pass renderer of the hopalong attractor
//   x' = y - sign(x) * sqrt(|b * x - c|),  y' = a - x
// started at (0, 0): the first pass finds how far the orbit reaches, the
// second maps it onto the picture and counts the visits of every pixel.

#include <atomic>
#include <cstdint>
#include <optional>

#include "Orbit.h"
#include "OrbitScan.h"
#include "PixelMapping.h"
#include "Progress.h"
#include "RenderRequest.h"
#include "VisitCounts.h"

namespace gyrel {

// Every function below may throw the failures of FloatFailures.h; they end
// the rendering where they occur, and the visits made so far stay. Those of
// the first pass say at which step the orbit left the six-byte range, and
// those of the picture's scale which window it could not scale
// (FailurePlaces.h).
OrbitBounds ScanBounds(const MapParams& params, std::int64_t n, const ReportProgress& progress);

// Both passes: counts the visits of the request's iterations at its size
// into `visits`, which it resizes and zeroes first (on several threads, on
// a spare core while the first pass runs: `progress` must not read
// `visits`); after a failure `visits` holds the visits made before it.
// `scanned`, where given, gets the first pass's bounds once that pass is
// done, before the plot: also where the plot then fails.
void RenderAttractor(const RenderRequest& request, VisitCounts& visits, const ReportProgress& progress,
                     std::optional<OrbitBounds>* scanned = nullptr);

// The second pass alone, on the calling thread, with the given minima and
// scales, counted into `visits` as RenderAttractor counts, also after a
// failure.
void PlotOrbit(const MapParams& params, std::int64_t n, const OrbitBounds& bounds, Real6Value sx, Real6Value sy,
               int width, int height, VisitCounts& visits, const ReportProgress& progress);

// The window of the plane the request counts: its view, or its crop of the
// bounds the first pass found, or those bounds.
OrbitBounds WindowFor(const RenderRequest& request, const OrbitBounds& scanned);

// That window on the request's picture: throws the failures of the scales'
// divisions (a range of 0), which a render meets before it counts anything,
// with the window it could not scale (UnscalableWindow, FailurePlaces.h).
PixelMapping MappingFor(const RenderRequest& request, const OrbitBounds& scanned);

// A render in pieces, so that it can be stopped and taken up again, drawn
// again at another size, or extended to more iterations.
//
// The first pass of the request, from `scan` on (a fresh ScanState starts
// it), until it is done or `stop` is set; returns whether it is done. The
// checkpoints are kept for the parallel plot whatever the threads, spaced
// as an unbroken pass of the request's n spaces them: those of a scan
// begun for another n are moved (CheckpointMove, on the request's
// threads), so that one begun for a larger n plots on every thread. With
// `stop` they are moved first, and a stop while they move leaves the scan
// as it was; without, they move on the other threads while the pass goes
// on.
bool ScanFor(const RenderRequest& request, ScanState& scan, const ReportProgress& progress,
             const std::atomic<bool>* stop = nullptr);

// The second pass of a finished first pass of request.n iterations, at the
// request's size (any), on its threads: the counts RenderAttractor counts.
void PlotScanned(const RenderRequest& request, const ScanState& scan, VisitCounts& visits,
                 const ReportProgress& progress);

// From a finished render of scan.stepsDone iterations, its first pass and
// its counts at the request's size, to request.n (not fewer): only the new
// steps of the first pass run; if the bounds stayed as they were, only the
// new iterations are plotted and added, else the whole plot runs again.
// The scan and the counts end as those of one render of request.n. Throws
// std::invalid_argument for fewer iterations or counts of another size.
void ExtendRender(const RenderRequest& request, ScanState& scan, VisitCounts& visits, const ReportProgress& progress);

}  // namespace gyrel
