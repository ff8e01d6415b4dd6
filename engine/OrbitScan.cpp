#include "OrbitScan.h"

#include <algorithm>

#include "FailurePlaces.h"
#include "FloatFailures.h"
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

// Whether the step from `from` fails at the store of x, not of y.
bool StoreOfXFails(OrbitPoint from, MapOperands operands) {
  operands.a = 0;  // y' = -x, which six bytes always hold
  try {
    OrbitStepInExtended(from.x, from.y, operands);
  } catch (const EMathError&) {
    return true;
  }
  return false;
}

// Where the orbit from `from`, the point after `done` steps, fails within
// `count` steps, found again step by step (the steps give the same bits
// every time); step 0 where it does not.
OrbitLeftRange FailureFrom(const MapOperands& operands, OrbitPoint from, std::int64_t done, std::int64_t count) {
  OrbitPoint point = from;
  for (std::int64_t step = done + 1; step <= done + count; ++step) {
    try {
      point = OrbitStep(point.x, point.y, operands);
    } catch (const EMathError&) {
      return {step, point, StoreOfXFails(point, operands) ? 'x' : 'y'};
    }
  }
  return {};
}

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
  // A failure is found again from the start of its block, away from the
  // loop: the loop keeps nothing more for it.
  try {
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
  } catch (const EMathError&) {
    // The block began where the one before ended, or where this scan
    // began. (Nothing the loop changes at every step is read here, so
    // that it need not be kept where the handler finds it.)
    const OrbitPoint blockStart = previousCount == 0 ? state.reached
                                                     : OrbitPoint{FromRest(xs[1 - current][previousCount - 1]),
                                                                  FromRest(ys[1 - current][previousCount - 1])};
    const std::int64_t blockEnd = std::min(n, (done / kProgressEvery + 1) * kProgressEvery);
    const OrbitLeftRange place = FailureFrom(MapOperands(params), blockStart, done, blockEnd - done);
    if (place.step == 0) throw;
    RethrowWith(place);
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
