/*
 * Plans the new checkpoints first, copying those that fall on an old one and grouping the rest
 * into walks by old segment. Threads then claim walks from a shared counter and step the orbit
 * through them, each writing its own entries of the result, which needs no lock. Finish lends the
 * calling thread, joins the others and hands the result over, so it is to be called once.
 */
#include "CheckpointSpacing.h"

#include <algorithm>
#include <stdexcept>

#include "Segments.h"

namespace gyrel {

CheckpointMove::CheckpointMove(const MapParams& params, std::int64_t stepsDone, const OrbitCheckpoints& from,
                               std::int64_t length, int threads, const std::atomic<bool>* stop)
    : operands_(params), from_(from), length_(length), stop_(stop) {
  const std::int64_t old = from.segmentLength;
  if (length <= 0) throw std::invalid_argument("CheckpointMove: no spacing");
  if (stepsDone > 0 && (old <= 0 || static_cast<std::int64_t>(from.points.size()) != SegmentCount(stepsDone, old))) {
    throw std::invalid_argument("CheckpointMove: the checkpoints do not start every segment of the steps done");
  }
  moved_.resize(static_cast<std::size_t>(SegmentCount(stepsDone, length)));
  // With old spacing 100 and new spacing 40, steps 0 and 200 are copied, 40 and 80 become one walk
  // from step 0, and 120 and 160 one from step 100.
  for (std::size_t k = 0; k < moved_.size(); ++k) {
    const std::int64_t step = static_cast<std::int64_t>(k) * length;
    const auto segment = static_cast<std::size_t>(step / old);
    if (step % old == 0) {
      moved_[k] = from.points[segment];
    } else if (!walks_.empty() && walks_.back().segment == segment) {
      walks_.back().last = k;
    } else {
      walks_.push_back({segment, k, k});
    }
  }
  // No more threads than walks; a thread that cannot be started ends the
  // others' walks.
  const std::size_t started = std::min(static_cast<std::size_t>(std::max(threads, 0)), walks_.size());
  // The destructor does not run for an object whose constructor throws, and destroying a joinable
  // std::thread terminates the program, so the threads already started are joined here.
  try {
    for (std::size_t i = 0; i < started; ++i) threads_.emplace_back([this] { Work(); });
  } catch (...) {
    ended_ = true;
    Join();
    throw;
  }
}

CheckpointMove::~CheckpointMove() {
  ended_ = true;
  Join();
}

void CheckpointMove::Join() {
  for (std::thread& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
}

std::optional<OrbitCheckpoints> CheckpointMove::Finish() {
  Work();
  Join();
  // Looked at before ended_, which a failure sets too: the other way round, an exception would
  // pass for a stop. After Join no thread can still be writing failure_.
  if (failure_) std::rethrow_exception(failure_);
  if (ended_) return std::nullopt;
  return OrbitCheckpoints{length_, std::move(moved_)};
}

void CheckpointMove::Work() {
  const ExtendedPrecision precision;  // the FPU's control word is each thread's own
  try {
    // The range is tested before Ending, so a stop that comes when no walk is left to claim does
    // not throw away a complete result.
    for (std::size_t next = next_++; next < walks_.size() && !Ending(); next = next_++) WalkOne(walks_[next]);
  } catch (...) {
    const std::lock_guard lock(mutex_);
    if (!failure_) failure_ = std::current_exception();
    ended_ = true;
  }
}

bool CheckpointMove::Ending() {
  if (stop_ && stop_->load(std::memory_order_relaxed)) ended_ = true;
  return ended_.load(std::memory_order_relaxed);
}

// The orbit's steps as the first pass takes them, from the segment's
// checkpoint on.
void CheckpointMove::WalkOne(const Walk& walk) {
  const std::array<Real6, 2>& start = from_.points[walk.segment];
  OrbitPoint point{Real6Value(start[0]), Real6Value(start[1])};
  std::int64_t at = static_cast<std::int64_t>(walk.segment) * from_.segmentLength;
  for (std::size_t k = walk.first; k <= walk.last; ++k) {
    const std::int64_t to = static_cast<std::int64_t>(k) * length_;
    while (at < to) {
      if (Ending()) return;
      const std::int64_t blockEnd = std::min(to, at + kProgressEvery);
      for (; at < blockEnd; ++at) point = OrbitStep(point.x, point.y, operands_);
    }
    // The point is carried on to the next checkpoint of the walk, so no step is taken twice.
    moved_[k] = {point.x.Bytes(), point.y.Bytes()};
  }
}

bool RespaceCheckpoints(const MapParams& params, std::int64_t stepsDone, std::int64_t length, int threads,
                        OrbitCheckpoints& checkpoints, const std::atomic<bool>* stop) {
  if (length == checkpoints.segmentLength) return true;
  // The calling thread works inside Finish, hence one thread fewer here. The temporary reads
  // `checkpoints` by reference and is gone before they are overwritten below.
  std::optional<OrbitCheckpoints> moved =
      CheckpointMove(params, stepsDone, checkpoints, length, std::max(threads, 1) - 1, stop).Finish();
  if (!moved) return false;
  checkpoints = std::move(*moved);
  return true;
}

}  // namespace gyrel
