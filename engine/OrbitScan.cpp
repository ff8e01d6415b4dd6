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
void Widen(Real6Value value, Real6AtRest& low, Real6AtRest& high) {
  if (value.Value() > Extended(high)) {
    high = static_cast<Real6AtRest>(value.Value());
  } else if (value.Value() < Extended(low)) {
    low = static_cast<Real6AtRest>(value.Value());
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
  for (std::int64_t done = 0; done < n;) {
    if (segmentLength > 0 && done % segmentLength == 0) scan.checkpoints.points.push_back({point.x.Bytes(), point.y.Bytes()});
    const std::int64_t blockEnd = std::min(n, done + kProgressEvery);
    for (; done < blockEnd; ++done) {
      point = OrbitStep(point.x, point.y, operands);
      Widen(point.x, xmin, xmax);
      Widen(point.y, ymin, ymax);
    }
    if (done % kProgressEvery == 0) progress(ProgressPercent(done, n));
  }
  scan.bounds = {FromRest(xmin), FromRest(xmax), FromRest(ymin), FromRest(ymax)};
  return scan;
}

}  // namespace gyrel
