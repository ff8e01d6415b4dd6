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

// A new maximum is not compared with the minimum: the first point of an
// orbit only ever counts as a maximum.
void Widen(Real6Value value, Real6Value& low, Real6Value& high) {
  if (value.Value() > high.Value()) {
    high = value;
  } else if (value.Value() < low.Value()) {
    low = value;
  }
}

}  // namespace

int ProgressPercent(std::int64_t done, std::int64_t n) {
  return RoundToInt(Extended(done) / (Extended(2) * Extended(n)) * 100);
}

OrbitScan ScanOrbit(const MapParams& params, std::int64_t n, std::int64_t segmentLength, const ReportProgress& progress) {
  const ExtendedPrecision precision;
  const MapOperands operands(params);
  OrbitScan scan{{kSeedLow, kSeedHigh, kSeedLow, kSeedHigh}, {segmentLength, {}}};
  if (segmentLength > 0 && n > 0) scan.checkpoints.points.reserve(static_cast<std::size_t>((n - 1) / segmentLength + 1));
  // Locals, not members: the loop keeps them in registers.
  OrbitPoint point;
  OrbitBounds bounds = scan.bounds;
  for (std::int64_t done = 0; done < n;) {
    if (segmentLength > 0 && done % segmentLength == 0) scan.checkpoints.points.push_back({point.x.Bytes(), point.y.Bytes()});
    const std::int64_t blockEnd = std::min(n, done + kProgressEvery);
    for (; done < blockEnd; ++done) {
      point = OrbitStep(point.x, point.y, operands);
      Widen(point.x, bounds.xmin, bounds.xmax);
      Widen(point.y, bounds.ymin, bounds.ymax);
    }
    if (done % kProgressEvery == 0) progress(ProgressPercent(done, n));
  }
  scan.bounds = bounds;
  return scan;
}

}  // namespace gyrel
