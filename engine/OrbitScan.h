#pragma once
// The first pass: how far the orbit reaches, and where it is at regular
// points, so that the second pass can start anywhere along it.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "Orbit.h"

namespace gyrel {

struct OrbitBounds {
  Real6Value xmin, xmax, ymin, ymax;
};

// Called with a percentage: 0 to 50 during the first pass, 50 to 100 during
// the second, once every 100 iterations, always on the calling thread.
using ReportProgress = std::function<void(int percent)>;
inline constexpr std::int64_t kProgressEvery = 100;

// The orbit point after every `segmentLength` steps, from the start (0, 0):
// point k of `points` is the point after k * segmentLength steps, for every
// such point before the last step.
struct OrbitCheckpoints {
  std::int64_t segmentLength = 0;  // 0: none kept
  std::vector<std::array<Real6, 2>> points;
};

struct OrbitScan {
  OrbitBounds bounds;
  OrbitCheckpoints checkpoints;
};

// round(done / (2 n) * 100), both integers taken exactly into extended.
int ProgressPercent(std::int64_t done, std::int64_t n);

// Runs n steps from (0, 0) and widens the bounds with every point; keeps a
// checkpoint every `segmentLength` steps (a multiple of 100; 0 keeps none).
// Throws EOverflow where a store does.
OrbitScan ScanOrbit(const MapParams& params, std::int64_t n, std::int64_t segmentLength, const ReportProgress& progress);

}  // namespace gyrel
