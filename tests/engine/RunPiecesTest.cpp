// The one way work runs on several threads: every piece once, never more
// threads than the budget, the calling thread among them, and the same
// failure whatever the threads' timing.

#include "RunPieces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ThreadPeak.h"

namespace gyrel {
namespace {

TEST(ThreadBudget, IsAtLeastTheCallingThreadAndSharesOutWhole) {
  EXPECT_EQ(ThreadBudget(0).Threads(), 1);
  EXPECT_EQ(ThreadBudget(-4).Threads(), 1);
  EXPECT_EQ(ThreadBudget(7).Threads(), 7);
  // Frames side by side: each its share, together no more than the whole.
  EXPECT_EQ(ThreadBudget(15).Share(4), ThreadBudget(3));
  EXPECT_EQ(ThreadBudget(16).Share(4), ThreadBudget(4));
  EXPECT_EQ(ThreadBudget(2).Share(5), ThreadBudget(1));
  EXPECT_EQ(ThreadBudget(6).Share(0), ThreadBudget(6));
}

struct PiecesCase {
  int count, threads;
};

class EveryPieceOnce : public testing::TestWithParam<PiecesCase> {};

TEST_P(EveryPieceOnce, WithinTheBudgetTheCallerFirst) {
  const PiecesCase c = GetParam();
  std::vector<std::atomic<int>> runs(static_cast<std::size_t>(std::max(c.count, 0)));
  std::mutex guard;
  std::set<std::thread::id> threads;
  int running = 0, mostRunning = 0;
  std::thread::id firstPieceThread;
  ThreadPeak peak;
  RunPieces(c.count, ThreadBudget(c.threads), [&](int piece) {
    {
      const std::lock_guard lock(guard);
      threads.insert(std::this_thread::get_id());
      mostRunning = std::max(mostRunning, ++running);
      if (piece == 0) firstPieceThread = std::this_thread::get_id();
    }
    ++runs[static_cast<std::size_t>(piece)];
    std::this_thread::sleep_for(std::chrono::microseconds(200));  // the others come meanwhile
    const std::lock_guard lock(guard);
    --running;
  });
  const int seen = peak.Stop();
  for (std::size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i], 1) << "piece " << i;
  const int allowed = std::min(c.threads, std::max(c.count, 1));
  EXPECT_LE(static_cast<int>(threads.size()), allowed);
  EXPECT_LE(mostRunning, allowed);
  if (ThreadPeak::Countable()) {
    EXPECT_GE(seen, 1) << "the process's threads could not be counted";
    EXPECT_LE(seen, allowed) << "threads in all, the caller among them";
  }
  if (c.count > 0) {
    EXPECT_EQ(firstPieceThread, std::this_thread::get_id());
  }
}

INSTANTIATE_TEST_SUITE_P(Table, EveryPieceOnce,
                         testing::Values(PiecesCase{0, 3}, PiecesCase{1, 4}, PiecesCase{5, 1}, PiecesCase{7, 3},
                                         PiecesCase{100, 4}, PiecesCase{3, 8}, PiecesCase{64, 2}),
                         [](const testing::TestParamInfo<PiecesCase>& info) {
                           return std::to_string(info.param.count) + "PiecesOn" + std::to_string(info.param.threads);
                         });

// Each piece waits for all of the budget's threads to be at work at once:
// the run ends only if it gives them all.
TEST(RunPieces, RunsTheWholeBudgetAtOnce) {
  for (const int threads : {2, 3, 4}) {
    std::mutex guard;
    std::condition_variable arrived;
    int waiting = 0;
    bool allCame = true;
    RunPieces(threads, ThreadBudget(threads), [&](int) {
      std::unique_lock lock(guard);
      ++waiting;
      arrived.notify_all();
      // Bounded, so that a fault fails the test instead of hanging it.
      if (!arrived.wait_for(lock, std::chrono::seconds(60), [&] { return waiting == threads; })) allCame = false;
    });
    EXPECT_TRUE(allCame) << threads << " pieces did not all run at once";
  }
}

// Which pieces were begun and which ended, and what the run threw.
struct FailedRun {
  std::vector<bool> begun, ended;
  std::string failure;
};

FailedRun RunFailing(int count, int threads, const std::vector<bool>& fails, const std::vector<int>& delays) {
  FailedRun run{std::vector<bool>(static_cast<std::size_t>(count)), std::vector<bool>(static_cast<std::size_t>(count)),
                {}};
  std::mutex guard;
  try {
    RunPieces(count, ThreadBudget(threads), [&](int piece) {
      const auto i = static_cast<std::size_t>(piece);
      {
        const std::lock_guard lock(guard);
        run.begun[i] = true;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(delays[i]));
      if (fails[i]) throw std::runtime_error(std::to_string(piece));
      const std::lock_guard lock(guard);
      run.ended[i] = true;
    });
  } catch (const std::runtime_error& failure) {
    run.failure = failure.what();
  }
  return run;
}

// Several pieces fail, after delays that shuffle the order the threads
// reach them in: the lowest one's failure is thrown, every time; the pieces
// begun are the first ones, every piece below it among them, run to its end.
TEST(RunPieces, ThrowsTheLowestFailingPiecesFailureWhateverTheTiming) {
  std::mt19937 random(20261225);
  for (int trial = 0; trial < 300; ++trial) {
    const int count = std::uniform_int_distribution(1, 40)(random);
    const int threads = std::uniform_int_distribution(2, 8)(random);
    std::vector<bool> fails(static_cast<std::size_t>(count));
    std::vector<int> delays(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < fails.size(); ++i) {
      fails[i] = std::bernoulli_distribution(0.25)(random);
      delays[i] = std::uniform_int_distribution(0, 400)(random);
    }
    const auto lowest = static_cast<std::size_t>(std::find(fails.begin(), fails.end(), true) - fails.begin());
    SCOPED_TRACE("trial " + std::to_string(trial) + ": " + std::to_string(count) + " pieces on " +
                 std::to_string(threads) + " threads");
    const FailedRun run = RunFailing(count, threads, fails, delays);
    EXPECT_EQ(run.failure, lowest == fails.size() ? "" : std::to_string(lowest));
    const auto firstNotBegun = std::find(run.begun.begin(), run.begun.end(), false);
    EXPECT_TRUE(std::none_of(firstNotBegun, run.begun.end(), [](bool begun) { return begun; }))
        << "a piece was begun after one before it was not";
    for (std::size_t i = 0; i < std::min(lowest, fails.size()); ++i) ASSERT_TRUE(run.ended[i]) << "piece " << i;
  }
}

// On one thread the pieces run in order: none after the one that fails.
TEST(RunPieces, BeginsNoPieceAfterAFailure) {
  std::vector<bool> fails(10);
  fails[3] = fails[6] = true;
  const FailedRun run = RunFailing(10, 1, fails, std::vector<int>(10, 0));
  EXPECT_EQ(run.failure, "3");
  EXPECT_EQ(run.begun, (std::vector<bool>{true, true, true, true, false, false, false, false, false, false}));
}

}  // namespace
}  // namespace gyrel
