// A sweep's progress gathered from its frames: each frame's reports, its
// beginning and its end, told as one count of the whole sweep.

#include "SweepProgress.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace gyrel {
namespace {

// The reports of a frame of n iterations, both passes, from report `first`
// (1 for a frame begun from nothing).
void ReportFrame(SweepTally::Flight& flight, std::int64_t n, std::int64_t first = 1) {
  const ReportProgress report = flight.Reports();
  const std::int64_t perPass = n / kProgressEvery;
  for (std::int64_t i = first; i <= 2 * perPass; ++i) {
    report(i <= perPass ? ScanProgress(i * kProgressEvery, n) : PlotProgress((i - perPass) * kProgressEvery, n));
  }
}

TEST(SweepTally, CountsTheFramesAndTheirIterations) {
  std::vector<SweepProgress> told;
  SweepTally tally([&](const SweepProgress& progress) { told.push_back(progress); }, 3, 2 * 10'000);
  {
    SweepTally::Flight whole(&tally);
    EXPECT_EQ(told.back(), (SweepProgress{3, 0, 1, 60'000, 0, 0}));
    ReportFrame(whole, 10'000);
    whole.Finish();
  }
  EXPECT_EQ(told.back(), (SweepProgress{3, 1, 0, 60'000, 20'000, 0}));
  {
    // Taken up halfway through its first pass: that half is an earlier run's.
    SweepTally::Flight takenUp(&tally);
    ReportFrame(takenUp, 10'000, 51);
    EXPECT_EQ(told.back().before, 5'000);
    EXPECT_LE(told.back().reached, 40'000);
    takenUp.Finish();
  }
  EXPECT_EQ(told.back(), (SweepProgress{3, 2, 0, 60'000, 40'000, 5'000}));
  {
    // Its state finished already: nothing of it is this run's work.
    SweepTally::Flight finished(&tally);
    finished.Finish();
  }
  EXPECT_EQ(told.back(), (SweepProgress{3, 3, 0, 60'000, 60'000, 25'000}));
  {
    // One that fails, or that a signal stops, leaves the flight undone.
    SweepTally::Flight stopped(&tally);
    ReportFrame(stopped, 10'000);
  }
  EXPECT_EQ(told.back().done, 3);
  EXPECT_EQ(told.back().inFlight, 0);
}

TEST(SweepTally, FramesOnThreadsOfTheirOwnAddUp) {
  constexpr int kFrames = 8;
  constexpr std::int64_t kN = 200'000;
  std::vector<SweepProgress> told;
  SweepTally tally([&](const SweepProgress& progress) { told.push_back(progress); }, kFrames, 2 * kN);
  std::vector<std::thread> threads;
  for (int frame = 0; frame < kFrames; ++frame) {
    threads.emplace_back([&] {
      SweepTally::Flight flight(&tally);
      ReportFrame(flight, kN);
      flight.Finish();
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(told.back(), (SweepProgress{kFrames, kFrames, 0, kFrames * 2 * kN, kFrames * 2 * kN, 0}));
  for (std::size_t i = 1; i < told.size(); ++i) {
    ASSERT_LE(told[i - 1].reached, told[i].reached) << "told " << i;
    ASSERT_LE(told[i - 1].done, told[i].done) << "told " << i;
  }
  // Told as frames begin and end, and a few times along each.
  EXPECT_LT(told.size(), static_cast<std::size_t>(kFrames * 2 * kN / kProgressEvery / 16));
}

}  // namespace
}  // namespace gyrel
