#pragma once
// The second pass: the orbit again, each point mapped onto the picture and
// counted where it lands.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "OrbitScan.h"
#include "VisitCounts.h"

namespace gyrel {

// Where a point lands: column (x - xmin) * sx and row (y - ymin) * sy,
// rounded to the nearest integer; the scales fixed by the first pass.
struct PixelMapping {
  Real6AtRest xmin, ymin, sx, sy;
  int width, height;
};

// Iterations 1 to n: the first visit goes to the centre, each later one to
// the point the previous step mapped, so the last point is mapped but never
// visited. Visits outside the picture count nowhere. `visits` must be
// zeroed at the mapping's size. A failure (EInvalidOp, a position beyond 32
// bits) ends the pass with the visits before it counted and the progress
// before it reported, as the one-by-one pass leaves them.
//
// On the calling thread alone:
void PlotSequential(const MapParams& params, std::int64_t n, const PixelMapping& mapping, VisitCounts& visits,
                    const ReportProgress& progress);

// The counts each worker of a parallel pass keeps for itself, a byte a
// pixel: no more workers than segments, and no more than a memory budget
// allows. The memory comes zeroed and untouched, so that each worker faults
// in its own pages, all at once; or a spare core touches them in ahead of
// the pass, while the first pass runs.
class PlotWorkspace {
 public:
  PlotWorkspace(int threads, std::int64_t segments, std::size_t pixels);

  int Workers() const { return static_cast<int>(counts_.size()); }
  std::size_t Pixels() const { return pixels_; }
  std::uint8_t* Counts(int worker) { return counts_[static_cast<std::size_t>(worker)].get(); }
  // Writes a zero into each page of the counts, until `stop` is set.
  void TouchUntil(const std::atomic<bool>& stop);

 private:
  struct Free {
    void operator()(std::uint8_t* bytes) const noexcept;
  };
  std::size_t pixels_;
  std::vector<std::unique_ptr<std::uint8_t[], Free>> counts_;
};

// The same counts, failures and progress reports, with the iterations cut
// into the segments of `checkpoints` and counted by the workers of
// `workspace` (made for those segments and the size of `visits`); progress
// is still reported on the calling thread, in order. Throws
// std::invalid_argument, before counting anything, for checkpoints without
// a segment length or with too few points for n, and for a workspace made
// for no segments or for another size.
void PlotParallel(const MapParams& params, std::int64_t n, const PixelMapping& mapping,
                  const OrbitCheckpoints& checkpoints, PlotWorkspace& workspace, VisitCounts& visits,
                  const ReportProgress& progress);
// The same on `threads` threads, with a workspace of its own.
void PlotParallel(const MapParams& params, std::int64_t n, const PixelMapping& mapping,
                  const OrbitCheckpoints& checkpoints, int threads, VisitCounts& visits,
                  const ReportProgress& progress);

}  // namespace gyrel
