#include "OrbitScan.h"

#include <algorithm>

namespace gyrel {
namespace {

// The bounds start beyond anything the orbit can reach, so that the first
// point sets both maxima: 1e38 and -1e38 rounded to six bytes, written as
// the bytes so that no build depends on how its compiler reads 1e38 (the
// x87 build checks them against its own rounding in Extended.h).
constexpr Real6Value kSeedLow{Real6{{0xFF, 0xB5, 0x50, 0x99, 0x76, 0x16}}};
constexpr Real6Value kSeedHigh{Real6{{0xFF, 0xB5, 0x50, 0x99, 0x76, 0x96}}};

// Progress is reported between blocks, so that no call interrupts the
// steps inside one and the orbit stays in registers.
constexpr std::int64_t kProgressEvery = 100;

// Widens the bounds by a block's values, in their order. The block is
// first measured as a whole, and where it reaches no further than the
// bounds (nearly always, once the orbit has settled), nothing changes;
// only a block that reaches beyond is taken value by value. Four partial
// extremes each, so that no comparison waits long for the one before.
void WidenByBlock(const Real6AtRest* values, int count, Real6AtRest& low, Real6AtRest& high) {
  Real6AtRest lows[4] = {low, low, low, low}, highs[4] = {high, high, high, high};
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    for (int k = 0; k < 4; ++k) {
      const Real6AtRest v = values[i + k];
      lows[k] = v < lows[k] ? v : lows[k];
      highs[k] = v > highs[k] ? v : highs[k];
    }
  }
  for (; i < count; ++i) {
    lows[0] = values[i] < lows[0] ? values[i] : lows[0];
    highs[0] = values[i] > highs[0] ? values[i] : highs[0];
  }
  bool beyond = false;
  for (int k = 0; k < 4; ++k) beyond |= (lows[k] < low) | (highs[k] > high);
  if (!beyond) [[likely]] return;
  // A new maximum is not compared with the minimum: the first point of an
  // orbit only ever counts as a maximum.
  for (i = 0; i < count; ++i) {
    if (values[i] > high) {
      high = values[i];
    } else if (values[i] < low) {
      low = values[i];
    }
  }
}

Real6AtRest AtRest(Real6Value value) { return static_cast<Real6AtRest>(value.Value()); }
Real6Value FromRest(Real6AtRest value) { return Real6Value::Stored(Extended(value)); }  // exact: nothing to round

}  // namespace

int ProgressPercent(std::int64_t done, std::int64_t n) {
  return RoundToInt(Extended(done) / (Extended(2) * Extended(n)) * 100);
}

OrbitScan ScanOrbit(const MapParams& params, std::int64_t n, std::int64_t segmentLength, const ReportProgress& progress) {
  const ExtendedPrecision precision;
  const MapOperands operands(params);
  OrbitScan scan{{}, {segmentLength, {}}};
  if (segmentLength > 0 && n > 0) scan.checkpoints.points.reserve(static_cast<std::size_t>((n - 1) / segmentLength + 1));
  // Locals, not members: the loop keeps the orbit in registers and reads
  // the bounds from where they load fastest.
  OrbitPoint point;
  Real6AtRest xmin = AtRest(kSeedLow), xmax = AtRest(kSeedHigh), ymin = xmin, ymax = xmax;
  Real6AtRest xs[kProgressEvery], ys[kProgressEvery];
  for (std::int64_t done = 0; done < n;) {
    if (segmentLength > 0 && done % segmentLength == 0) scan.checkpoints.points.push_back({point.x.Bytes(), point.y.Bytes()});
    const std::int64_t blockEnd = std::min(n, done + kProgressEvery);
    const int count = static_cast<int>(blockEnd - done);
    // The block's points are kept and the bounds widened after it, so that
    // the comparisons stay off the steps' own chain of operations.
    for (int i = 0; i < count; ++i) {
      point = OrbitStep(point.x, point.y, operands);
      xs[i] = AtRest(point.x);
      ys[i] = AtRest(point.y);
    }
    done = blockEnd;
    WidenByBlock(xs, count, xmin, xmax);
    WidenByBlock(ys, count, ymin, ymax);
    if (done % kProgressEvery == 0) progress(ProgressPercent(done, n));
  }
  scan.bounds = {FromRest(xmin), FromRest(xmax), FromRest(ymin), FromRest(ymax)};
  return scan;
}

}  // namespace gyrel
