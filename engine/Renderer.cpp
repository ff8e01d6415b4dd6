#include "Renderer.h"

#include <algorithm>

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
  const std::int64_t even = (n / kMaxSegments + 1 + 99) / 100 * 100;
  return std::max(kMinSegment, even);
}

// Paints what was counted, also when the counting failed.
template <class Count>
void PaintCounted(VisitCounts& visits, PixelSurface& surface, const Count& count) {
  try {
    count();
  } catch (...) {
    PaintVisits(visits, surface);
    throw;
  }
  PaintVisits(visits, surface);
}

}  // namespace

OrbitBounds ScanBounds(const MapParams& params, std::int64_t n, const ReportProgress& progress) {
  return ScanOrbit(params, n, 0, progress).bounds;
}

void CountVisits(const MapParams& params, std::int64_t n, int width, int height, VisitCounts& visits,
                 const ReportProgress& progress, int threads) {
  visits.Reset(width, height);
  const bool parallel = threads > 1;
  const OrbitScan scan = ScanOrbit(params, n, parallel ? SegmentLength(n) : 0, progress);
  const ExtendedPrecision precision;
  const OrbitBounds& bounds = scan.bounds;
  const Real6Value sx = Real6Value::Stored(Divide(width, bounds.xmax.Value() - bounds.xmin.Value()));
  const Real6Value sy = Real6Value::Stored(Divide(height, bounds.ymax.Value() - bounds.ymin.Value()));
  const PixelMapping mapping = MappingOf(bounds, sx, sy, width, height);
  if (parallel) {
    PlotParallel(params, n, mapping, scan.checkpoints, threads, visits, progress);
  } else {
    PlotSequential(params, n, mapping, visits, progress);
  }
}

void PlotOrbit(const MapParams& params, std::int64_t n, const OrbitBounds& bounds, Real6Value sx, Real6Value sy,
               int width, int height, PixelSurface& surface, const ReportProgress& progress) {
  VisitCounts visits;
  visits.Reset(width, height);
  PaintCounted(visits, surface,
               [&] { PlotSequential(params, n, MappingOf(bounds, sx, sy, width, height), visits, progress); });
}

void RenderAttractor(const MapParams& params, std::int64_t n, int width, int height, PixelSurface& surface,
                     const ReportProgress& progress, int threads) {
  VisitCounts visits;
  PaintCounted(visits, surface, [&] { CountVisits(params, n, width, height, visits, progress, threads); });
}

}  // namespace gyrel
