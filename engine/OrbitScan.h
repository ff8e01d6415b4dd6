#pragma once
// The first pass: how far the orbit reaches, and where it is at regular
// points, so that the second pass can start anywhere along it.

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "Orbit.h"
#include "Progress.h"

namespace gyrel {

struct OrbitBounds {
  Real6Value xmin, xmax, ymin, ymax;
};

// The bounds before the first point: beyond anything the orbit can reach,
// so that the first point sets both maxima (1e38 and -1e38 in six bytes).
OrbitBounds SeedBounds();

// The orbit point after every `segmentLength` steps, from the start (0, 0):
// point k of `points` is the point after k * segmentLength steps, for every
// such point before the steps done.
struct OrbitCheckpoints {
  std::int64_t segmentLength = 0;  // 0: none kept
  std::vector<std::array<Real6, 2>> points;
  bool operator==(const OrbitCheckpoints&) const = default;
};

struct OrbitScan {
  OrbitBounds bounds;
  OrbitCheckpoints checkpoints;
};

// The first pass so far, whole or stopped between two blocks: enough to go
// on from, to plot from at any size, or to extend to more steps.
struct ScanState {
  std::int64_t stepsDone = 0;
  OrbitPoint reached;  // the point after stepsDone steps
  OrbitBounds bounds = SeedBounds();
  OrbitCheckpoints checkpoints;
};

// Runs n steps from (0, 0) and widens the bounds with every point; keeps a
// checkpoint every `segmentLength` steps (a multiple of 100; 0 keeps none).
// Throws EOverflow where a store does, with the step (OrbitLeftRange,
// FailurePlaces.h).
OrbitScan ScanOrbit(const MapParams& params, std::int64_t n, std::int64_t segmentLength, const ReportProgress& progress);

// Goes on from `state` to n steps (reporting as ScanOrbit does for the
// steps it runs), or until `stop` is set: it is read between blocks of
// kProgressEvery steps. Returns whether the n steps are done; either way
// `state` is one an unbroken scan passes through, so that going on from it
// gives the bounds and checkpoints of the unbroken scan. A failure says at
// which step, as ScanOrbit's does; after it the state is not one to go on
// from: the same steps would fail again.
bool ContinueScan(const MapParams& params, std::int64_t n, ScanState& state, const ReportProgress& progress,
                  const std::atomic<bool>* stop = nullptr);

}  // namespace gyrel
