#include "ParallelPlot.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "RunPieces.h"
#include "Segments.h"

namespace gyrel {
namespace {

// The carries of the shared counts, taken one at a time (rarely: once in
// 2^32 visits of a pixel).
class SharedCarries {
 public:
  explicit SharedCarries(VisitCounts& visits) : visits_(visits) {}
  void Carry(std::size_t pixel) {
    const std::lock_guard lock(mutex_);
    visits_.Carry(pixel);
  }

 private:
  VisitCounts& visits_;
  std::mutex mutex_;
};

constexpr std::uint32_t kLowMax = std::numeric_limits<std::uint32_t>::max();

// A worker's own byte per pixel; every 256th visit of a pixel moves into the
// shared counts, so workers share only rare atomic additions.
class SpillingCounter {
 public:
  SpillingCounter(std::uint8_t* local, VisitCounts& shared, SharedCarries& carries)
      : local_(local), shared_(shared.low.data()), carries_(carries) {}
  void operator()(const std::size_t* at, int count) const {
    for (int i = 0; i < count; ++i) {
      if (at[i] != kOutside && ++local_[at[i]] == 0) [[unlikely]] Spill(at[i]);
    }
  }

 private:
  void Spill(std::size_t at) const {
    const std::uint32_t old = std::atomic_ref<std::uint32_t>(shared_[at]).fetch_add(256, std::memory_order_relaxed);
    if (old > kLowMax - 256) [[unlikely]] carries_.Carry(at);
  }

  std::uint8_t* local_;
  std::uint32_t* shared_;
  SharedCarries& carries_;
};

// Every visit added straight into the shared counts: for pictures too
// large for a byte a pixel for every worker, where visits rarely meet. A
// block's pixels are read first: the reads wait for memory side by side,
// where the atomic additions, each a barrier, would wait one by one.
class SharedCounter {
 public:
  SharedCounter(VisitCounts& shared, SharedCarries& carries) : shared_(shared.low.data()), carries_(carries) {}
  void operator()(const std::size_t* at, int count) const {
    std::uint32_t read = 0;
    for (int i = 0; i < count; ++i) {
      if (at[i] != kOutside) read |= std::atomic_ref<std::uint32_t>(shared_[at[i]]).load(std::memory_order_relaxed);
    }
    reads_.store(read, std::memory_order_relaxed);  // keeps the reads
    for (int i = 0; i < count; ++i) {
      if (at[i] == kOutside) continue;
      if (std::atomic_ref<std::uint32_t>(shared_[at[i]]).fetch_add(1, std::memory_order_relaxed) == kLowMax)
          [[unlikely]]
        carries_.Carry(at[i]);
    }
  }

 private:
  std::uint32_t* shared_;
  SharedCarries& carries_;
  mutable std::atomic<std::uint32_t> reads_ = 0;
};

// The parallel pass. Workers take segments in order and count them; the
// first worker is the calling thread, which between its segments reports
// progress as the segments before it are done. The earliest failing
// iteration decides: when one is found, no later segment is started, the
// earlier ones finish, and (for a plot from the start) the visits up to it
// are counted again, since segments after it may already have counted some
// of theirs. Once every segment is counted, the workers' own bytes are
// added into the shared counts, a stripe of pixels a worker.
class ParallelPlot {
 public:
  ParallelPlot(const MapParams& params, std::int64_t n, const PixelMapping& mapping,
               const OrbitCheckpoints& checkpoints, const PlotCursor& start, PlotWorkspace& workspace,
               VisitCounts& visits, const ReportProgress& progress)
      : params_(params),
        n_(n),
        mapping_(mapping),
        checkpoints_(checkpoints),
        start_(start),
        visits_(visits),
        progress_(progress),
        workspace_(workspace),
        workers_(workspace.Workers()),
        carries_(visits),
        reported_(start.done / kProgressEvery * kProgressEvery) {}

  void Run() {
    // The percentages reported from this thread are computed as the
    // one-by-one pass computes them, whatever the caller's control word.
    const ExtendedPrecision precision;
    Count(n_, true);
    if (failure_) {
      ReportUpTo(failedAt_ - 1);
      const std::exception_ptr failure = failure_;
      if (start_.done == 0) {
        const std::int64_t failedAt = failedAt_;
        visits_.Reset(visits_.width, visits_.height);
        workspace_.Clear();
        // The visits 1 to failedAt, all of whose positions were mapped without failure.
        Count(failedAt, false);
      }
      std::rethrow_exception(failure);
    }
  }

 private:
  enum SegmentState : std::uint8_t { kPending, kCounted, kFailed };

  // The iteration segment `slot` (counted from the start's) ends at.
  std::int64_t EndOf(std::int64_t slot) const {
    return std::min((firstSegment_ + slot + 1) * checkpoints_.segmentLength, limit_);
  }

  // Counts iterations start.done + 1 to `limit`; `mapLast` false leaves the
  // point of the last one unmapped (it is known to fail).
  void Count(std::int64_t limit, bool mapLast) {
    limit_ = limit;
    mapLast_ = mapLast;
    const std::int64_t length = checkpoints_.segmentLength;
    firstSegment_ = start_.done / length;
    slots_ = std::max<std::int64_t>(SegmentCount(limit, length) - firstSegment_, 0);
    states_ = std::vector<std::atomic<std::uint8_t>>(static_cast<std::size_t>(slots_));
    next_ = 0;
    firstFailedSlot_ = std::numeric_limits<std::int64_t>::max();
    failedAt_ = std::numeric_limits<std::int64_t>::max();
    failure_ = nullptr;
    stop_ = false;
    prefix_ = 0;

    const ThreadBudget budget(workers_);
    // Worker 0 is this thread: only it reports, so a report that throws
    // stops the others between their segments and is thrown from here.
    RunPieces(workers_, budget, [&](int worker) {
      try {
        Work(worker);
      } catch (...) {
        stop_ = true;
        throw;
      }
    });
    ReportCounted();
    if (!failure_ && workspace_.WorkersWithOwnCounts() > 0) {
      RunPieces(workers_, budget, [&](int worker) { MergeStripe(worker); });
    }
  }

  void Work(int worker) {
    const ExtendedPrecision precision;  // the FPU's control word is each thread's own
    const bool reports = worker == 0;
    if (worker < workspace_.WorkersWithOwnCounts()) {
      CountSegments(SpillingCounter(workspace_.Counts(worker), visits_, carries_), reports);
    } else {
      CountSegments(SharedCounter(visits_, carries_), reports);
    }
  }

  // Reports the iterations of the segments counted so far, from the first on.
  void ReportCounted() {
    while (prefix_ < slots_ &&
           states_[static_cast<std::size_t>(prefix_)].load(std::memory_order_acquire) == kCounted)
      ++prefix_;
    if (mapLast_ && prefix_ > 0) ReportUpTo(EndOf(prefix_ - 1));
  }

  template <class Counter>
  void CountSegments(const Counter& counter, bool reports) {
    const MapOperands operands(params_);
    const PixelIndex index{static_cast<std::size_t>(visits_.width), static_cast<std::size_t>(visits_.height)};
    for (;;) {
      const std::int64_t slot = next_.fetch_add(1);
      if (slot >= slots_ || slot > firstFailedSlot_.load() || stop_) break;
      const std::int64_t k = firstSegment_ + slot;
      const std::int64_t last = EndOf(slot);
      std::int64_t failedAt = std::max(k * checkpoints_.segmentLength, start_.done);  // the start's own mapping
      SegmentState state = kCounted;
      try {
        PlotCursor cursor = start_;
        if (slot > 0) {
          const auto& stored = checkpoints_.points[static_cast<std::size_t>(k)];
          cursor = CursorAt(mapping_, failedAt, OrbitPoint{Real6Value(stored[0]), Real6Value(stored[1])});
        }
        const auto none = [](std::int64_t) {};
        if (mapLast_ || last < limit_) {
          PlotIterations(operands, mapping_, index, cursor, last, counter, none, failedAt);
        } else {
          PlotIterations(operands, mapping_, index, cursor, last - 1, counter, none, failedAt);
          const std::size_t at = index(cursor.position);
          counter(&at, 1);
        }
      } catch (...) {
        state = kFailed;
        const std::lock_guard lock(mutex_);
        if (failedAt < failedAt_) {
          failedAt_ = failedAt;
          failure_ = std::current_exception();
        }
        if (slot < firstFailedSlot_) firstFailedSlot_ = slot;
      }
      states_[static_cast<std::size_t>(slot)].store(state, std::memory_order_release);
      if (reports) ReportCounted();
    }
  }

  // Adds every worker's bytes to the shared counts, for this worker's share of the pixels.
  void MergeStripe(int worker) {
    const std::size_t size = visits_.Pixels();
    const std::size_t begin = size * static_cast<std::size_t>(worker) / static_cast<std::size_t>(workers_);
    const std::size_t end = size * static_cast<std::size_t>(worker + 1) / static_cast<std::size_t>(workers_);
    std::uint32_t* counts = visits_.low.data();
    for (int w = 0; w < workspace_.WorkersWithOwnCounts(); ++w) {
      const std::uint8_t* bytes = workspace_.Counts(w);
      for (std::size_t i = begin; i < end; ++i) {
        const std::uint32_t sum = counts[i] + bytes[i];
        if (sum < bytes[i]) [[unlikely]] carries_.Carry(i);
        counts[i] = sum;
      }
    }
  }

  // Reports every hundredth iteration up to `iteration` not yet reported.
  void ReportUpTo(std::int64_t iteration) {
    for (std::int64_t j = reported_ + kProgressEvery; j <= iteration; j += kProgressEvery) {
      reported_ = j;
      progress_(PlotProgress(j, n_));
    }
  }

  const MapParams& params_;
  const std::int64_t n_;
  const PixelMapping& mapping_;
  const OrbitCheckpoints& checkpoints_;
  const PlotCursor start_;
  VisitCounts& visits_;
  const ReportProgress& progress_;
  PlotWorkspace& workspace_;
  const int workers_;
  SharedCarries carries_;

  std::int64_t limit_ = 0;
  bool mapLast_ = true;
  std::int64_t firstSegment_ = 0;
  std::int64_t slots_ = 0;
  std::vector<std::atomic<std::uint8_t>> states_;
  std::atomic<std::int64_t> next_ = 0;
  std::atomic<std::int64_t> firstFailedSlot_ = 0;
  std::int64_t reported_ = 0;

  std::int64_t prefix_ = 0;  // the segments reported, from the first; worker 0's

  std::mutex mutex_;
  std::int64_t failedAt_ = 0;  // under mutex_ while workers run
  std::exception_ptr failure_;
  std::atomic<bool> stop_ = false;  // a report failed: the workers stop between segments
};

// A caller's mistake, said before anything runs: without it the pass would
// divide by zero, read past the checkpoints or count nothing at all.
void RequireCheckpointsFor(std::int64_t n, const OrbitCheckpoints& checkpoints) {
  if (checkpoints.segmentLength <= 0) {
    throw std::invalid_argument("PlotParallel: the checkpoints have no segment length (the scan kept none)");
  }
  if (static_cast<std::int64_t>(checkpoints.points.size()) < SegmentCount(n, checkpoints.segmentLength)) {
    throw std::invalid_argument("PlotParallel: fewer checkpoints than segments of the iterations");
  }
}

void RequireWorkspaceFor(const PlotWorkspace& workspace, const VisitCounts& visits) {
  if (workspace.Workers() < 1 || workspace.Pixels() != visits.Pixels()) {
    throw std::invalid_argument("PlotParallel: the workspace is not made for these segments and this size");
  }
}

}  // namespace

void PlotParallel(const MapParams& params, std::int64_t n, const PixelMapping& mapping,
                  const OrbitCheckpoints& checkpoints, PlotWorkspace& workspace, VisitCounts& visits,
                  const ReportProgress& progress) {
  if (n <= 0) return;
  RequireCheckpointsFor(n, checkpoints);
  RequireWorkspaceFor(workspace, visits);
  const PlotCursor start{0, OrbitPoint{}, mapping.Centre()};
  ParallelPlot(params, n, mapping, checkpoints, start, workspace, visits, progress).Run();
}

void PlotParallel(const MapParams& params, std::int64_t n, const PixelMapping& mapping,
                  const OrbitCheckpoints& checkpoints, int threads, VisitCounts& visits,
                  const ReportProgress& progress) {
  PlotWorkspace workspace(threads, static_cast<std::int64_t>(checkpoints.points.size()), visits.Pixels());
  PlotParallel(params, n, mapping, checkpoints, workspace, visits, progress);
}

void PlotParallelFrom(const MapParams& params, std::int64_t n, const PixelMapping& mapping,
                      const OrbitCheckpoints& checkpoints, const PlotCursor& start, int threads, VisitCounts& visits,
                      const ReportProgress& progress) {
  if (n <= start.done) return;
  RequireCheckpointsFor(n, checkpoints);
  const std::int64_t length = checkpoints.segmentLength;
  PlotWorkspace workspace(threads, SegmentCount(n, length) - start.done / length, visits.Pixels());
  ParallelPlot(params, n, mapping, checkpoints, start, workspace, visits, progress).Run();
}

}  // namespace gyrel
