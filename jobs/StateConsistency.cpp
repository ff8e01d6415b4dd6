#include "StateConsistency.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "OrbitScan.h"
#include "Real6.h"
#include "Segments.h"

namespace gyrel {
namespace {

// Every six bytes are a finite value, but the engine stores a zero as six
// zero bytes: an exponent byte of 0 with other bits set reads as zero and
// is never written.
bool AsStored(const Real6Bytes& bytes) { return bytes[0] != 0 || bytes == Real6Bytes{}; }

// Exactly: every six-byte real is a double.
double ValueOf(const Real6Bytes& bytes) { return DoubleOf(Real6{bytes}); }

struct PointValue {
  double x, y;
};

PointValue ValueOf(const Real6Point& point) { return {ValueOf(point[0]), ValueOf(point[1])}; }

struct BoundsValue {
  double xmin, xmax, ymin, ymax;
  bool Hold(PointValue point) const { return xmin <= point.x && point.x <= xmax && ymin <= point.y && point.y <= ymax; }
  bool operator==(const BoundsValue&) const = default;
};

BoundsValue ValueOf(const std::array<Real6Bytes, 4>& bounds) {
  return {ValueOf(bounds[0]), ValueOf(bounds[1]), ValueOf(bounds[2]), ValueOf(bounds[3])};
}

BoundsValue ValueOf(const OrbitBounds& bounds) {
  return {DoubleOf(bounds.xmin.Bytes()), DoubleOf(bounds.xmax.Bytes()), DoubleOf(bounds.ymin.Bytes()),
          DoubleOf(bounds.ymax.Bytes())};
}

// The first pass's rule for each value in turn: above the greatest so far
// it is the greatest, else below the least it is the least. So the first
// point only ever counts as a maximum, and a minimum is still the seed's
// until a value has come that was no new maximum.
void Widen(double value, double& low, double& high) {
  if (value > high) {
    high = value;
  } else if (value < low) {
    low = value;
  }
}

std::string StepsFault(const RenderRecord& record) {
  const FirstPassProgress& first = record.firstPass;
  // As the first pass leaves them: n of at least one, checkpoints in
  // blocks of at least kMinSegment, a checkpoint at the start of every
  // segment begun, no more than the spacing for some n makes, stops only
  // between blocks, done when all n are. (The spacing is that of the n the
  // pass was begun or last taken up for, which a stop before the
  // checkpoints moved can leave beside a later n.)
  if (record.n < 1) return "it keeps a render of no iterations";
  if (first.segmentLength < kMinSegment || first.segmentLength % kProgressEvery != 0) {
    return "its segment length is not one of a render";
  }
  if (first.checkpoints.size() != static_cast<std::size_t>(SegmentCount(first.stepsDone, first.segmentLength))) {
    return "its checkpoints do not match the steps done";
  }
  if (first.checkpoints.size() > static_cast<std::size_t>(kMaxSegments)) {
    return "it keeps more checkpoints than a render";
  }
  if (first.complete != (first.stepsDone == record.n)) return "its first pass is not as complete as it says";
  if (!first.complete && first.stepsDone % kProgressEvery != 0) return "its first pass stopped inside a block";
  if (record.countsComplete && !first.complete) return "its counts are complete before its first pass";
  return {};
}

std::string ValuesFault(const FirstPassProgress& first) {
  bool stored = AsStored(first.reached[0]) && AsStored(first.reached[1]);
  for (const Real6Bytes& bound : first.bounds) stored = stored && AsStored(bound);
  for (const Real6Point& point : first.checkpoints) stored = stored && AsStored(point[0]) && AsStored(point[1]);
  if (!stored) return "its first pass holds a six-byte zero with bits set, which no render stores";
  if (!first.checkpoints.empty() && first.checkpoints.front() != Real6Point{}) {
    return "its first checkpoint is not the orbit's start";
  }
  return {};
}

// From (0, 0) the orbit goes to (0, a), then (a, a), then (x3, 0): each
// coordinate has had a value that was no new maximum by the third step,
// and from then on every point lies within the bounds. Before, the bounds
// follow from the point reached alone.
std::string BoundsFault(const FirstPassProgress& first) {
  const BoundsValue bounds = ValueOf(first.bounds);
  const PointValue reached = ValueOf(first.reached);
  const BoundsValue seed = ValueOf(SeedBounds());
  if (first.stepsDone == 0) {
    if (reached.x != 0 || reached.y != 0) return "the point it reached is not the orbit's start, with no steps done";
    if (bounds != seed) return "its bounds are not those of a first pass not begun";
    return {};
  }
  if (first.stepsDone <= 2) {
    const double a = reached.y;
    const std::array<PointValue, 2> steps = {PointValue{0, a}, PointValue{a, a}};
    const std::size_t done = static_cast<std::size_t>(first.stepsDone);
    if (reached.x != steps[done - 1].x) return "the point it reached is not where the orbit's first steps go";
    BoundsValue made = seed;
    for (std::size_t i = 0; i < done; ++i) {
      Widen(steps[i].x, made.xmin, made.xmax);
      Widen(steps[i].y, made.ymin, made.ymax);
    }
    if (bounds != made) return "its bounds are not those of its first steps";
    return {};
  }
  if (bounds.xmin > bounds.xmax || bounds.ymin > bounds.ymax) return "its bounds are out of order";
  if (bounds.xmax < 0 || bounds.ymin > 0 || bounds.ymax < 0) return "its bounds do not hold the orbit's first steps";
  if (!bounds.Hold(reached)) return "its bounds do not hold the point it reached";
  // Checkpoint 0 is the start; the others come after kMinSegment steps or more.
  for (std::size_t k = 1; k < first.checkpoints.size(); ++k) {
    if (!bounds.Hold(ValueOf(first.checkpoints[k]))) return "its bounds do not hold checkpoint " + std::to_string(k);
  }
  return {};
}

// Counts are kept empty until the plot, and each iteration visits one
// pixel at most.
std::string CountsFault(const RenderState& state) {
  const VisitCounts& counts = state.counts;
  if (!state.record.countsComplete) {
    if (!counts.carries.empty() ||
        std::any_of(counts.low.begin(), counts.low.end(), [](std::uint32_t low) { return low != 0; })) {
      return "its counts are not empty before its plot";
    }
    return {};
  }
  const auto n = static_cast<std::uint64_t>(state.record.n);
  const std::string tooMany = "it counts more visits than its " + std::to_string(n) + " iterations";
  // Each sum stays at most n before the next term, itself at most n: no
  // sum can wrap.
  std::uint64_t total = 0;
  for (const VisitCarry& carry : counts.carries) {
    if (carry.high > n >> 32) return tooMany;
    total += std::uint64_t{carry.high} << 32;
    if (total > n) return tooMany;
  }
  for (const std::uint32_t low : counts.low) {
    total += low;
    if (total > n) return tooMany;
  }
  return {};
}

}  // namespace

// Each check takes the ones before it as passed.
std::string InconsistencyOf(const RenderState& state) {
  if (std::string fault = StepsFault(state.record); !fault.empty()) return fault;
  if (std::string fault = ValuesFault(state.record.firstPass); !fault.empty()) return fault;
  if (std::string fault = BoundsFault(state.record.firstPass); !fault.empty()) return fault;
  return CountsFault(state);
}

}  // namespace gyrel
