#include "PlotPass.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <new>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace gyrel {
namespace {

// Iterations between two countings of the visits: the progress interval,
// so that the one-by-one pass reports between blocks.
constexpr std::int64_t kBlock = kProgressEvery;

// Where a visit lands in the counts, or kOutside.
constexpr std::size_t kOutside = std::numeric_limits<std::size_t>::max();

struct PixelIndex {
  std::size_t width, height;
  std::size_t operator()(int px, int py) const {
    if (static_cast<std::size_t>(static_cast<unsigned>(px)) >= width ||
        static_cast<std::size_t>(static_cast<unsigned>(py)) >= height)
      return kOutside;
    return static_cast<std::size_t>(py) * width + static_cast<std::size_t>(px);
  }
};

PixelIndex IndexOf(const VisitCounts& visits) {
  return {static_cast<std::size_t>(visits.width), static_cast<std::size_t>(visits.height)};
}

// Counts straight into the result, stopping at the cap.
class DirectCounter {
 public:
  explicit DirectCounter(VisitCounts& visits) : counts_(visits.counts.data()) {}
  void operator()(std::size_t at) const {
    counts_[at] = static_cast<std::uint16_t>(counts_[at] + (counts_[at] != VisitCounts::kMaxCount));
  }

 private:
  std::uint16_t* counts_;
};

// A thread's own byte per pixel; every 256th visit of a pixel moves into the
// shared result, so threads share only rare atomic additions and the memory
// per thread is one byte a pixel.
class SpillingCounter {
 public:
  SpillingCounter(std::uint8_t* local, VisitCounts& shared) : local_(local), shared_(shared.counts.data()) {}
  void operator()(std::size_t at) const {
    if (++local_[at] == 0) [[unlikely]] Spill(shared_[at]);
  }

 private:
  static void Spill(std::uint16_t& count) {
    std::atomic_ref<std::uint16_t> shared(count);
    std::uint16_t old = shared.load(std::memory_order_relaxed);
    while (!shared.compare_exchange_weak(
        old, static_cast<std::uint16_t>(std::min<unsigned>(old + 256u, VisitCounts::kMaxCount)),
        std::memory_order_relaxed)) {
    }
  }

  std::uint8_t* local_;
  std::uint16_t* shared_;
};

// The pixel of an orbit point; throws EInvalidOp beyond 32 bits.
struct Position {
  int px, py;
};

Position Map(const PixelMapping& mapping, const OrbitPoint& point) {
  const int px = RoundToInt((point.x.Value() - Extended(mapping.xmin)) * Extended(mapping.sx));
  return {px, RoundToInt((point.y.Value() - Extended(mapping.ymin)) * Extended(mapping.sy))};
}

Position Centre(const PixelMapping& mapping) { return {mapping.width / 2, mapping.height / 2}; }

// The plot's iterations first + 1 to last: visit the current pixel, step,
// map the new point. `point` is the orbit after `first` steps and
// `position` its pixel (the centre before the first step). `afterBlock(j)`
// runs after iteration j whenever j is a multiple of kBlock. On a failure
// `failedAt` is the iteration that failed, whose visit was made.
//
// The state is copied into locals so that the loop keeps it in registers.
// The visits of a block are counted after it: a count's store waits for
// its address, and the steps' loads behind it would wait too.
template <class Visit, class AfterBlock>
void PlotIterations(const MapOperands& operands, const PixelMapping& mapping, PixelIndex index, OrbitPoint& point,
                    Position& position, std::int64_t first, std::int64_t last, const Visit& visit,
                    const AfterBlock& afterBlock, std::int64_t& failedAt) {
  OrbitPoint current = point;
  int px = position.px, py = position.py;
  const Real6AtRest xmin = mapping.xmin, ymin = mapping.ymin, sx = mapping.sx, sy = mapping.sy;
  std::size_t pending[kBlock];
  int visits = 0;
  const auto countPending = [&] {
    for (int i = 0; i < visits; ++i) {
      if (pending[i] != kOutside) visit(pending[i]);
    }
    visits = 0;
  };
  std::int64_t j = first;
  try {
    while (j < last) {
      const std::int64_t blockEnd = std::min(last, (j / kBlock + 1) * kBlock);
      while (j < blockEnd) {
        pending[visits++] = index(px, py);
        current = OrbitStep(current.x, current.y, operands);
        ++j;
        px = RoundToInt((current.x.Value() - Extended(xmin)) * Extended(sx));
        py = RoundToInt((current.y.Value() - Extended(ymin)) * Extended(sy));
      }
      countPending();
      if (j % kBlock == 0) afterBlock(j);
    }
  } catch (...) {
    countPending();
    failedAt = j;
    throw;
  }
  point = current;
  position = {px, py};
}

}  // namespace

void PlotSequential(const MapParams& params, std::int64_t n, const PixelMapping& mapping, VisitCounts& visits,
                    const ReportProgress& progress) {
  const ExtendedPrecision precision;
  const MapOperands operands(params);
  OrbitPoint point;
  Position position = Centre(mapping);
  std::int64_t failedAt = 0;
  PlotIterations(operands, mapping, IndexOf(visits), point, position, 0, n, DirectCounter(visits),
                 [&](std::int64_t j) { progress(ProgressPercent(n + j, n)); }, failedAt);
}

namespace {

// The smallest page size of the machines the program runs on.
constexpr std::size_t kPageBytes = 4096;

// The parallel pass. Workers take segments in order and count them into
// their own bytes; the calling thread reports progress as the segments
// before it are done. The earliest failing iteration decides: when one is
// found, no later segment is started, the earlier ones finish, and the
// visits up to it are counted again from the start, since segments after
// it may already have counted some of theirs.
class ParallelPlot {
 public:
  ParallelPlot(const MapParams& params, std::int64_t n, const PixelMapping& mapping,
               const OrbitCheckpoints& checkpoints, PlotWorkspace& workspace, VisitCounts& visits,
               const ReportProgress& progress)
      : params_(params),
        n_(n),
        mapping_(mapping),
        checkpoints_(checkpoints),
        visits_(visits),
        progress_(progress),
        workspace_(workspace),
        workers_(workspace.Workers()) {}

  void Run() {
    // The percentages reported from this thread are computed as the
    // one-by-one pass computes them, whatever the caller's control word.
    const ExtendedPrecision precision;
    Count(n_, true);
    if (failure_) {
      ReportUpTo(failedAt_ - 1);
      const std::exception_ptr failure = failure_;
      const std::int64_t failedAt = failedAt_;
      visits_.Reset(visits_.width, visits_.height);
      for (int w = 0; w < workers_; ++w) std::memset(workspace_.Counts(w), 0, visits_.counts.size());
      // The visits 1 to failedAt, all of whose positions were mapped without failure.
      Count(failedAt, false);
      std::rethrow_exception(failure);
    }
  }

 private:
  enum SegmentState : std::uint8_t { kPending, kCounted, kFailed };

  // Counts iterations 1 to `limit`; `mapLast` false leaves the point of the
  // last one unmapped (it is known to fail).
  void Count(std::int64_t limit, bool mapLast) {
    limit_ = limit;
    mapLast_ = mapLast;
    const std::int64_t length = checkpoints_.segmentLength;
    segments_ = limit <= 0 ? 0 : (limit - 1) / length + 1;
    states_ = std::vector<std::atomic<std::uint8_t>>(static_cast<std::size_t>(segments_));
    next_ = 0;
    firstFailedSegment_ = std::numeric_limits<std::int64_t>::max();
    failedAt_ = std::numeric_limits<std::int64_t>::max();
    failure_ = nullptr;
    counting_ = workers_;
    merging_ = workers_;
    stop_ = false;

    std::vector<std::thread> threads;
    // However this scope is left, no thread outlives it.
    struct Joiner {
      ParallelPlot& plot;
      std::vector<std::thread>& threads;
      ~Joiner() {
        {
          const std::lock_guard lock(plot.mutex_);
          plot.stop_ = true;
        }
        plot.changed_.notify_all();
        for (std::thread& thread : threads) thread.join();
      }
    } joiner{*this, threads};
    for (int w = 0; w < workers_; ++w) threads.emplace_back([this, w] { Work(w); });

    std::int64_t prefix = 0;
    for (bool finished = false; !finished;) {
      {
        std::unique_lock lock(mutex_);
        finished = changed_.wait_for(lock, std::chrono::milliseconds(20), [&] { return merging_ == 0; });
      }
      while (prefix < segments_ && states_[static_cast<std::size_t>(prefix)].load(std::memory_order_acquire) == kCounted)
        ++prefix;
      if (mapLast_) ReportUpTo(std::min(prefix * length, limit_));
    }
  }

  void Work(int worker) {
    const ExtendedPrecision precision;  // the FPU's control word is each thread's own
    const MapOperands operands(params_);
    const SpillingCounter counter(workspace_.Counts(worker), visits_);
    const PixelIndex index = IndexOf(visits_);
    const std::int64_t length = checkpoints_.segmentLength;
    for (;;) {
      const std::int64_t k = next_.fetch_add(1);
      if (k >= segments_ || k > firstFailedSegment_.load() || stop_) break;
      const std::int64_t first = k * length;
      const std::int64_t last = std::min(first + length, limit_);
      std::int64_t failedAt = first;  // the start's own mapping is iteration `first`'s
      SegmentState state = kCounted;
      try {
        const auto& stored = checkpoints_.points[static_cast<std::size_t>(k)];
        OrbitPoint point{Real6Value(stored[0]), Real6Value(stored[1])};
        Position position = k == 0 ? Centre(mapping_) : Map(mapping_, point);
        const auto none = [](std::int64_t) {};
        if (mapLast_ || last < limit_) {
          PlotIterations(operands, mapping_, index, point, position, first, last, counter, none, failedAt);
        } else {
          PlotIterations(operands, mapping_, index, point, position, first, last - 1, counter, none, failedAt);
          if (const std::size_t at = index(position.px, position.py); at != kOutside) counter(at);
        }
      } catch (...) {
        state = kFailed;
        const std::lock_guard lock(mutex_);
        if (failedAt < failedAt_) {
          failedAt_ = failedAt;
          failure_ = std::current_exception();
        }
        if (k < firstFailedSegment_) firstFailedSegment_ = k;
      }
      states_[static_cast<std::size_t>(k)].store(state, std::memory_order_release);
    }

    // Merging needs every count: wait for the other workers.
    std::unique_lock lock(mutex_);
    if (--counting_ == 0) changed_.notify_all();
    changed_.wait(lock, [&] { return counting_ == 0 || stop_; });
    const bool merge = !failure_ && !stop_;
    lock.unlock();
    if (merge) MergeStripe(worker);
    lock.lock();
    if (--merging_ == 0) changed_.notify_all();
  }

  // Adds every thread's bytes to the result, for this worker's share of the pixels.
  void MergeStripe(int worker) {
    const std::size_t size = visits_.counts.size();
    const std::size_t begin = size * static_cast<std::size_t>(worker) / static_cast<std::size_t>(workers_);
    const std::size_t end = size * static_cast<std::size_t>(worker + 1) / static_cast<std::size_t>(workers_);
    std::uint16_t* counts = visits_.counts.data();
    for (int w = 0; w < workers_; ++w) {
      const std::uint8_t* bytes = workspace_.Counts(w);
      for (std::size_t i = begin; i < end; ++i) {
        const unsigned sum = counts[i] + unsigned{bytes[i]};
        counts[i] = static_cast<std::uint16_t>(std::min<unsigned>(sum, VisitCounts::kMaxCount));
      }
    }
  }

  // Reports every hundredth iteration up to `iteration` not yet reported.
  void ReportUpTo(std::int64_t iteration) {
    for (std::int64_t j = reported_ + kProgressEvery; j <= iteration; j += kProgressEvery) {
      reported_ = j;
      progress_(ProgressPercent(n_ + j, n_));
    }
  }

  const MapParams& params_;
  const std::int64_t n_;
  const PixelMapping& mapping_;
  const OrbitCheckpoints& checkpoints_;
  VisitCounts& visits_;
  const ReportProgress& progress_;
  PlotWorkspace& workspace_;
  const int workers_;

  std::int64_t limit_ = 0;
  bool mapLast_ = true;
  std::int64_t segments_ = 0;
  std::vector<std::atomic<std::uint8_t>> states_;
  std::atomic<std::int64_t> next_ = 0;
  std::atomic<std::int64_t> firstFailedSegment_ = 0;
  std::int64_t reported_ = 0;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::int64_t failedAt_ = 0;  // under mutex_ while workers run
  std::exception_ptr failure_;
  int counting_ = 0, merging_ = 0;
  std::atomic<bool> stop_ = false;  // written under mutex_, read by workers between segments
};

}  // namespace

// No more threads than segments, and no more than the memory for their
// own counts allows: a byte a pixel each, kLocalCountsBudget in all (but
// two threads at least). 16 threads fit at 3840 x 2160.
constexpr std::size_t kLocalCountsBudget = std::size_t{128} << 20;

PlotWorkspace::PlotWorkspace(int threads, std::int64_t segments, std::size_t pixels) : pixels_(pixels) {
  const std::size_t byMemory = std::max<std::size_t>(2, kLocalCountsBudget / std::max<std::size_t>(pixels, 1));
  const std::size_t workers = std::min(
      {static_cast<std::size_t>(std::max(threads, 1)), static_cast<std::size_t>(std::max<std::int64_t>(segments, 0)), byMemory});
  // Zeroed memory from calloc: fresh pages come zeroed from the system, so
  // nothing clears them here.
  for (std::size_t w = 0; w < workers; ++w) {
    counts_.emplace_back(static_cast<std::uint8_t*>(std::calloc(std::max<std::size_t>(pixels, 1), 1)));
    if (!counts_.back()) throw std::bad_alloc();
  }
}

void PlotWorkspace::Free::operator()(std::uint8_t* bytes) const noexcept { std::free(bytes); }

void PlotWorkspace::TouchUntil(const std::atomic<bool>& stop) {
  for (std::size_t page = 0; page < pixels_; page += kPageBytes) {
    for (auto& counts : counts_) {
      if (stop.load(std::memory_order_relaxed)) return;
      counts[page] = 0;
    }
  }
}

namespace {

// A caller's mistake, said before anything runs: without it the pass would
// divide by zero, read past the checkpoints or count nothing at all.
void RequireInputsFor(std::int64_t n, const OrbitCheckpoints& checkpoints, const PlotWorkspace& workspace,
                      const VisitCounts& visits) {
  if (checkpoints.segmentLength <= 0) {
    throw std::invalid_argument("PlotParallel: the checkpoints have no segment length (the scan kept none)");
  }
  const std::int64_t segments = (n - 1) / checkpoints.segmentLength + 1;
  if (static_cast<std::int64_t>(checkpoints.points.size()) < segments) {
    throw std::invalid_argument("PlotParallel: fewer checkpoints than segments of the iterations");
  }
  if (workspace.Workers() < 1 || workspace.Pixels() != visits.counts.size()) {
    throw std::invalid_argument("PlotParallel: the workspace is not made for these segments and this size");
  }
}

}  // namespace

void PlotParallel(const MapParams& params, std::int64_t n, const PixelMapping& mapping,
                  const OrbitCheckpoints& checkpoints, PlotWorkspace& workspace, VisitCounts& visits,
                  const ReportProgress& progress) {
  if (n <= 0) return;
  RequireInputsFor(n, checkpoints, workspace, visits);
  ParallelPlot(params, n, mapping, checkpoints, workspace, visits, progress).Run();
}

void PlotParallel(const MapParams& params, std::int64_t n, const PixelMapping& mapping,
                  const OrbitCheckpoints& checkpoints, int threads, VisitCounts& visits,
                  const ReportProgress& progress) {
  PlotWorkspace workspace(threads, static_cast<std::int64_t>(checkpoints.points.size()), visits.counts.size());
  PlotParallel(params, n, mapping, checkpoints, workspace, visits, progress);
}

}  // namespace gyrel
