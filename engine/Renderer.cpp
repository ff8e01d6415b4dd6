#include "Renderer.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>

#include "PlotPass.h"

namespace gyrel {
namespace {

// Extended division with the failures of the x87: 0 / 0 is an invalid
// operation, anything else over 0 a division by zero. Nothing else in the
// engine can fail before a store: its operands are six-byte reals, far
// inside the extended range, and square roots are taken of magnitudes.
Extended Divide(Extended numerator, Extended denominator) {
  if (denominator == 0) {
    if (numerator == 0) ThrowInvalidOp();
    ThrowZeroDivide();
  }
  return numerator / denominator;
}

PixelMapping MappingOf(const OrbitBounds& bounds, Real6Value sx, Real6Value sy, int width, int height) {
  const auto atRest = [](Real6Value value) { return static_cast<Real6AtRest>(value.Value()); };
  return {atRest(bounds.xmin), atRest(bounds.ymin), atRest(sx), atRest(sy), width, height};
}

// Segments of the parallel pass: long enough that starting one costs
// nothing, short enough that threads share the work evenly and stop soon
// when asked, and few enough that their checkpoints take little memory at
// any n. A multiple of the progress interval, so that checkpoints fall
// between the scan's blocks.
constexpr std::int64_t kMinSegment = 10000;
constexpr std::int64_t kMaxSegments = std::int64_t{1} << 18;

std::int64_t SegmentLength(std::int64_t n) {
  const std::int64_t even = (n / kMaxSegments + kProgressEvery) / kProgressEvery * kProgressEvery;
  return std::max(kMinSegment, even);
}

// The scales of the bounds a scan found, and the mapping of the second pass.
PixelMapping Mapping(const OrbitBounds& bounds, int width, int height) {
  const ExtendedPrecision precision;
  const Real6Value sx = Real6Value::Stored(Divide(width, bounds.xmax.Value() - bounds.xmin.Value()));
  const Real6Value sy = Real6Value::Stored(Divide(height, bounds.ymax.Value() - bounds.ymin.Value()));
  return MappingOf(bounds, sx, sy, width, height);
}

// The scan, with the counts' memory made ready on a spare core while it
// runs: the counts are reset and the workers' own counts touched in until
// the scan ends, so that the page faults of a large picture take nothing
// from the second pass.
OrbitScan ScanPreparingCounts(const MapParams& params, std::int64_t n, std::int64_t segmentLength, int width,
                              int height, VisitCounts& visits, PlotWorkspace& workspace,
                              const ReportProgress& progress) {
  std::atomic<bool> scanned = false;
  std::exception_ptr failure;
  std::thread preparing([&] {
    try {
      visits.Reset(width, height);
      workspace.TouchUntil(scanned);
    } catch (...) {
      failure = std::current_exception();
    }
  });
  struct Joiner {
    std::atomic<bool>& scanned;
    std::thread& preparing;
    ~Joiner() {
      scanned = true;
      preparing.join();
    }
  };
  OrbitScan scan;
  {
    const Joiner joiner{scanned, preparing};
    scan = ScanOrbit(params, n, segmentLength, progress);
  }
  if (failure) std::rethrow_exception(failure);
  return scan;
}

}  // namespace

OrbitBounds ScanBounds(const MapParams& params, std::int64_t n, const ReportProgress& progress) {
  return ScanOrbit(params, n, 0, progress).bounds;
}

void RenderAttractor(const MapParams& params, std::int64_t n, int width, int height, VisitCounts& visits,
                     const ReportProgress& progress, int threads) {
  const bool parallel = threads > 1;
  if (!parallel) {
    visits.Reset(width, height);
    const OrbitScan scan = ScanOrbit(params, n, 0, progress);
    PlotSequential(params, n, Mapping(scan.bounds, width, height), visits, progress);
    return;
  }
  const std::int64_t segmentLength = SegmentLength(n);
  const std::int64_t segments = n > 0 ? (n - 1) / segmentLength + 1 : 0;
  PlotWorkspace workspace(threads, segments,
                          static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0)));
  const OrbitScan scan = ScanPreparingCounts(params, n, segmentLength, width, height, visits, workspace, progress);
  PlotParallel(params, n, Mapping(scan.bounds, width, height), scan.checkpoints, workspace, visits, progress);
}

void PlotOrbit(const MapParams& params, std::int64_t n, const OrbitBounds& bounds, Real6Value sx, Real6Value sy,
               int width, int height, VisitCounts& visits, const ReportProgress& progress) {
  visits.Reset(width, height);
  PlotSequential(params, n, MappingOf(bounds, sx, sy, width, height), visits, progress);
}

}  // namespace gyrel
