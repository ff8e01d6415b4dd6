#include "OrbitScan.h"

#include <algorithm>

#include "Segments.h"

namespace gyrel {
namespace {

// 1e38 and -1e38 rounded to six bytes, written as the bytes so that no
// build depends on how its compiler reads 1e38 (the x87 build checks them
// against its own rounding in Extended.h).
constexpr Real6Value kSeedLow{Real6{{0xFF, 0xB5, 0x50, 0x99, 0x76, 0x16}}};
constexpr Real6Value kSeedHigh{Real6{{0xFF, 0xB5, 0x50, 0x99, 0x76, 0x96}}};

// How far some values reach: the least and the greatest of them, or of
// the bounds they started from.
struct Reach {
  Real6AtRest low, high;
  void Take(Real6AtRest value) {
    low = value < low ? value : low;
    high = value > high ? value : high;
  }
};

// Widens the bounds by a block's values, in their order, if the block
// reaches beyond them (rarely, once the orbit has settled). A new maximum
// is not compared with the minimum: the first point of an orbit only ever
// counts as a maximum.
void WidenBy(const Real6AtRest* values, int count, const Reach& reach, Real6AtRest& low, Real6AtRest& high) {
  if (!(reach.low < low || reach.high > high)) [[likely]] return;
  for (int i = 0; i < count; ++i) {
    if (values[i] > high) {
      high = values[i];
    } else if (values[i] < low) {
      low = values[i];
    }
  }
}

void WidenByAll(const Real6AtRest* values, int count, Real6AtRest& low, Real6AtRest& high) {
  Reach reach{low, high};
  for (int i = 0; i < count; ++i) reach.Take(values[i]);
  WidenBy(values, count, reach, low, high);
}

Real6AtRest AtRest(Real6Value value) { return value.AtRest(); }
Real6Value FromRest(Real6AtRest value) { return Real6Value::OfRest(value); }

}  // namespace

OrbitBounds SeedBounds() { return {kSeedLow, kSeedHigh, kSeedLow, kSeedHigh}; }

OrbitScan ScanOrbit(const MapParams& params, std::int64_t n, std::int64_t segmentLength, const ReportProgress& progress) {
  ScanState state;
  state.checkpoints.segmentLength = segmentLength;
  ContinueScan(params, n, state, progress);
  return {state.bounds, std::move(state.checkpoints)};
}

bool ContinueScan(const MapParams& params, std::int64_t n, ScanState& state, const ReportProgress& progress,
                  const std::atomic<bool>* stop) {
  if (state.stepsDone >= n) return true;
  const ExtendedPrecision precision;
  const MapOperands operands(params);
  const std::int64_t segmentLength = state.checkpoints.segmentLength;
  auto& points = state.checkpoints.points;
  if (segmentLength > 0) points.reserve(static_cast<std::size_t>(SegmentCount(n, segmentLength)));
  // Locals, not members: the loop keeps the orbit in registers and reads
  // the bounds from where they load fastest.
  OrbitPoint point = state.reached;
  Real6AtRest xmin = AtRest(state.bounds.xmin), xmax = AtRest(state.bounds.xmax);
  Real6AtRest ymin = AtRest(state.bounds.ymin), ymax = AtRest(state.bounds.ymax);
  // Each block's points are kept, and measured while the next block's are
  // computed: the comparisons then fill gaps in the steps' own chain of
  // operations instead of lengthening it. The bounds are widened block by
  // block, in order.
  Real6AtRest xs[2][kProgressEvery], ys[2][kProgressEvery];
  int current = 0, previousCount = 0;
  std::int64_t done = state.stepsDone;
  // A stop ends the loop through its one condition, as the last block
  // does: a second way out costs the steps' registers.
  std::int64_t end = n;
  while (done < end) {
    if (segmentLength > 0 && done % segmentLength == 0) points.push_back({point.x.Bytes(), point.y.Bytes()});
    const std::int64_t blockEnd = std::min(n, (done / kProgressEvery + 1) * kProgressEvery);
    const int count = static_cast<int>(blockEnd - done);
    Real6AtRest* const x = xs[current];
    Real6AtRest* const y = ys[current];
    const Real6AtRest* const previousX = xs[1 - current];
    const Real6AtRest* const previousY = ys[1 - current];
    Reach xReach{xmin, xmax}, yReach{ymin, ymax};
    for (int i = 0; i < count; ++i) {
      point = OrbitStep(point.x, point.y, operands);
      x[i] = AtRest(point.x);
      y[i] = AtRest(point.y);
      if (i < previousCount) {
        xReach.Take(previousX[i]);
        yReach.Take(previousY[i]);
      }
    }
    for (int i = count; i < previousCount; ++i) {
      xReach.Take(previousX[i]);
      yReach.Take(previousY[i]);
    }
    WidenBy(previousX, previousCount, xReach, xmin, xmax);
    WidenBy(previousY, previousCount, yReach, ymin, ymax);
    current = 1 - current;
    previousCount = count;
    done = blockEnd;
    if (done % kProgressEvery == 0) progress(ScanProgress(done, n));
    if (stop && stop->load(std::memory_order_relaxed)) end = done;
  }
  // The last block.
  WidenByAll(xs[1 - current], previousCount, xmin, xmax);
  WidenByAll(ys[1 - current], previousCount, ymin, ymax);
  state.stepsDone = done;
  state.reached = point;
  state.bounds = {FromRest(xmin), FromRest(xmax), FromRest(ymin), FromRest(ymax)};
  return done >= n;
}

}  // namespace gyrel
