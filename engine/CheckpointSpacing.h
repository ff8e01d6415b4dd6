#pragma once
// The first pass's checkpoints moved to another spacing, when a render is
// taken up for another n: the orbit's own points, found from the
// checkpoints kept so far.

#include <array>
#include <atomic>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "Orbit.h"
#include "OrbitScan.h"

namespace gyrel {

// The checkpoints of the first `stepsDone` steps moved to `length` apart,
// the points an unbroken first pass keeps at that spacing: those already
// kept are taken, the others stepped to from the checkpoint before them,
// each old segment's steps a walk. The walks start at once on `threads`
// threads of their own (0: none), so that the caller can go on meanwhile,
// and Finish takes the caller's thread too. `from` must outlive the move.
// Throws std::invalid_argument for checkpoints that do not start every
// segment of the steps done.
class CheckpointMove {
 public:
  CheckpointMove(const MapParams& params, std::int64_t stepsDone, const OrbitCheckpoints& from, std::int64_t length,
                 int threads, const std::atomic<bool>* stop = nullptr);
  // Ends the walks left, between two blocks, and waits for them.
  ~CheckpointMove();
  CheckpointMove(const CheckpointMove&) = delete;
  CheckpointMove& operator=(const CheckpointMove&) = delete;

  // Set once a walk has failed, or `stop` has ended the walks.
  const std::atomic<bool>& Ended() const { return ended_; }

  // Takes part in the walks left and waits for them: the moved
  // checkpoints, or nothing where `stop` was set before they were done
  // (read between blocks of kProgressEvery steps). Rethrows EOverflow
  // where a step overflows, which none does from an orbit's own
  // checkpoints.
  std::optional<OrbitCheckpoints> Finish();

 private:
  // The new checkpoints `first` to `last` (inclusive) lie in old segment
  // `segment`, after its start.
  struct Walk {
    std::size_t segment;
    std::size_t first, last;
  };

  void Work();
  bool Ending();
  void WalkOne(const Walk& walk);
  void Join();

  const MapOperands operands_;
  const OrbitCheckpoints& from_;
  const std::int64_t length_;
  const std::atomic<bool>* const stop_;
  std::vector<std::array<Real6, 2>> moved_;
  std::vector<Walk> walks_;
  std::atomic<std::size_t> next_ = 0;
  // Set exactly where a walk taken was left undone.
  std::atomic<bool> ended_ = false;
  std::mutex mutex_;
  std::exception_ptr failure_;
  std::vector<std::thread> threads_;
};

// The same on `threads` threads in all (1 or less: the calling thread's
// alone), into `checkpoints`: returns false, the checkpoints as they were,
// where `stop` ended the walks first.
bool RespaceCheckpoints(const MapParams& params, std::int64_t stepsDone, std::int64_t length, int threads,
                        OrbitCheckpoints& checkpoints, const std::atomic<bool>* stop = nullptr);

}  // namespace gyrel
