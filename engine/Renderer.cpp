#include "Renderer.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <stdexcept>

#include "CheckpointSpacing.h"
#include "FailurePlaces.h"
#include "FloatFailures.h"
#include "OrbitCrop.h"
#include "ParallelPlot.h"
#include "PixelMapping.h"
#include "PlotPass.h"
#include "PlotWorkspace.h"
#include "RunPieces.h"
#include "Segments.h"

namespace gyrel {
namespace {

std::size_t PixelsOf(const RenderRequest& request) {
  return static_cast<std::size_t>(std::max(request.width, 0)) * static_cast<std::size_t>(std::max(request.height, 0));
}

// The scan, with the counts' memory made ready beside it, within the
// request's threads: the counts are reset and the workers' own counts
// touched in until the scan ends, so that the page faults of a large
// picture take nothing from the second pass. The scan runs on the calling
// thread (its progress is reported there) and its failure comes first.
OrbitScan ScanPreparingCounts(const RenderRequest& request, std::int64_t segmentLength, VisitCounts& visits,
                              PlotWorkspace& workspace, const ReportProgress& progress) {
  std::atomic<bool> scanned = false;
  std::exception_ptr scanFailure, prepareFailure;
  OrbitScan scan;
  // Each piece keeps its failure, so that the other always runs: the
  // counts are reset whatever the scan meets.
  RunPieces(2, ThreadBudget(request.threads), [&](int piece) {
    try {
      if (piece == 0) {
        scan = ScanOrbit(request.params, request.n, segmentLength, progress);
      } else {
        visits.Reset(request.width, request.height);
        workspace.TouchUntil(scanned);
      }
    } catch (...) {
      (piece == 0 ? scanFailure : prepareFailure) = std::current_exception();
    }
    if (piece == 0) scanned = true;
  });
  if (scanFailure) std::rethrow_exception(scanFailure);
  if (prepareFailure) std::rethrow_exception(prepareFailure);
  return scan;
}

// The same bounds to the bit. (Not an operator of OrbitBounds: that costs
// the first pass's loop a register on the x87.)
bool SameBounds(const OrbitBounds& a, const OrbitBounds& b) {
  return a.xmin.Bytes() == b.xmin.Bytes() && a.xmax.Bytes() == b.xmax.Bytes() && a.ymin.Bytes() == b.ymin.Bytes() &&
         a.ymax.Bytes() == b.ymax.Bytes();
}

}  // namespace

OrbitBounds WindowFor(const RenderRequest& request, const OrbitBounds& scanned) {
  if (request.view) return *request.view;
  if (request.crop) return CroppedWindow(scanned, *request.crop);
  return scanned;
}

PixelMapping MappingFor(const RenderRequest& request, const OrbitBounds& scanned) {
  const OrbitBounds window = WindowFor(request, scanned);
  const bool given = request.view.has_value() || request.crop.has_value();
  PixelMapping mapping = [&] {
    try {
      return MappingOf(window, request.width, request.height, request.aspect);
    } catch (const EMathError&) {
      RethrowWith(UnscalableWindow{window, given, request.width, request.height, request.aspect});
    }
  }();
  mapping.farPointsOutside = given;
  return mapping;
}

OrbitBounds ScanBounds(const MapParams& params, std::int64_t n, const ReportProgress& progress) {
  return ScanOrbit(params, n, 0, progress).bounds;
}

void RenderAttractor(const RenderRequest& request, VisitCounts& visits, const ReportProgress& progress,
                     std::optional<OrbitBounds>* scanned) {
  if (request.threads <= 1) {
    visits.Reset(request.width, request.height);
    const OrbitScan scan = ScanOrbit(request.params, request.n, 0, progress);
    if (scanned) *scanned = scan.bounds;
    PlotSequential(request.params, request.n, MappingFor(request, scan.bounds), visits, progress);
    return;
  }
  const std::int64_t segmentLength = SegmentLengthFor(request.n);
  PlotWorkspace workspace(request.threads, SegmentCount(request.n, segmentLength), PixelsOf(request));
  const OrbitScan scan = ScanPreparingCounts(request, segmentLength, visits, workspace, progress);
  if (scanned) *scanned = scan.bounds;
  PlotParallel(request.params, request.n, MappingFor(request, scan.bounds), scan.checkpoints,
               workspace, visits, progress);
}

void PlotOrbit(const MapParams& params, std::int64_t n, const OrbitBounds& bounds, Real6Value sx, Real6Value sy,
               int width, int height, VisitCounts& visits, const ReportProgress& progress) {
  visits.Reset(width, height);
  PlotSequential(params, n, MappingOf(bounds, sx, sy, width, height), visits, progress);
}

bool ScanFor(const RenderRequest& request, ScanState& scan, const ReportProgress& progress,
             const std::atomic<bool>* stop) {
  const std::int64_t length = SegmentLengthFor(request.n);
  if (stop || request.threads <= 1 || scan.stepsDone == 0 || scan.stepsDone >= request.n ||
      scan.checkpoints.segmentLength == length) {
    if (!RespaceCheckpoints(request.params, scan.stepsDone, length, request.threads, scan.checkpoints, stop)) {
      return false;
    }
    return ContinueScan(request.params, request.n, scan, progress, stop);
  }
  // With no stop to heed, the checkpoints so far are moved on the other
  // threads while this one goes on at the new spacing (a failed walk ends
  // it), then the moves left take this one too.
  CheckpointMove moving(request.params, scan.stepsDone, scan.checkpoints, length, request.threads - 1);
  ScanState ahead{scan.stepsDone, scan.reached, scan.bounds, {length, {}}};
  ContinueScan(request.params, request.n, ahead, progress, &moving.Ended());
  OrbitCheckpoints moved = *moving.Finish();
  moved.points.insert(moved.points.end(), ahead.checkpoints.points.begin(), ahead.checkpoints.points.end());
  scan = {ahead.stepsDone, ahead.reached, ahead.bounds, std::move(moved)};
  return true;
}

void PlotScanned(const RenderRequest& request, const ScanState& scan, VisitCounts& visits,
                 const ReportProgress& progress) {
  visits.Reset(request.width, request.height);
  const PixelMapping mapping = MappingFor(request, scan.bounds);
  if (request.threads <= 1) {
    PlotSequential(request.params, request.n, mapping, visits, progress);
  } else {
    PlotParallel(request.params, request.n, mapping, scan.checkpoints, request.threads, visits, progress);
  }
}

void ExtendRender(const RenderRequest& request, ScanState& scan, VisitCounts& visits, const ReportProgress& progress) {
  const std::int64_t from = scan.stepsDone;
  if (request.n < from) throw std::invalid_argument("ExtendRender: fewer iterations than the render has");
  if (visits.width != std::max(request.width, 0) || visits.height != std::max(request.height, 0)) {
    throw std::invalid_argument("ExtendRender: the counts are of another size");
  }
  const OrbitBounds before = scan.bounds;
  const OrbitPoint reached = scan.reached;
  ScanFor(request, scan, progress);
  // A view keeps the mapping whatever the bounds; a crop moves with them.
  if ((!request.view && !SameBounds(scan.bounds, before)) || from == 0) {
    PlotScanned(request, scan, visits, progress);
    return;
  }
  // The same mapping: visit from + 1 goes to the point after step `from`.
  const PixelMapping mapping = MappingFor(request, scan.bounds);
  try {
    PlotCursor cursor = CursorAt(mapping, from, reached);
    if (request.threads <= 1) {
      PlotSequentialFrom(request.params, request.n, mapping, cursor, visits, progress);
    } else {
      PlotParallelFrom(request.params, request.n, mapping, scan.checkpoints, cursor, request.threads, visits, progress);
    }
  } catch (const EMathError&) {
    // Only a whole plot leaves the counts a failure leaves.
    PlotScanned(request, scan, visits, [](const Progress&) {});
    throw;
  }
}

}  // namespace gyrel
