// The first pass's checkpoints moved to another spacing: the points an
// unbroken first pass keeps at it, on one thread and on several.

#include "CheckpointSpacing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>

#include "EnginePicture.h"
#include "Segments.h"

namespace gyrel {
namespace {

// Checks that RespaceCheckpoints turns the checkpoints ScanOrbit kept at one spacing into exactly
// those it keeps at another. Since the call rewrites its argument in place, the tests that loop
// over thread counts hand it a fresh copy each time. The table compares the result with a direct
// scan at the new spacing; the remaining tests check that a stopped or refused call reports it and
// leaves the points alone.
const ReportProgress kNoReports = [](const Progress&) {};

struct RespaceCase {
  // Also ends the generated test's name, where GoogleTest accepts no spaces or punctuation.
  const char* name;
  std::int64_t steps, from, to;
};

// GoogleTest finds this by argument-dependent lookup and prints it for a failing case instead of
// the raw bytes.
void PrintTo(const RespaceCase& c, std::ostream* out) {
  *out << c.name << ": " << c.steps << " steps, from " << c.from << " apart to " << c.to;
}

class Respaced : public testing::TestWithParam<RespaceCase> {};

TEST_P(Respaced, AreTheCheckpointsOfAnUnbrokenPass) {
  const RespaceCase& c = GetParam();
  for (const MapParams& params : {Params(-1.1L, 0.2L, 2.0L), Params(1.5L, 1.5L, 1.5L)}) {
    const OrbitCheckpoints before = ScanOrbit(params, c.steps, c.from, kNoReports).checkpoints;
    const OrbitCheckpoints unbroken = ScanOrbit(params, c.steps, c.to, kNoReports).checkpoints;
    // Guards the reference itself: one point for each segment at the new spacing, or the
    // comparisons below would prove little.
    ASSERT_EQ(static_cast<std::int64_t>(unbroken.points.size()), SegmentCount(c.steps, c.to));
    for (const int threads : {1, 2, 5}) {
      OrbitCheckpoints checkpoints = before;
      ASSERT_TRUE(RespaceCheckpoints(params, c.steps, c.to, threads, checkpoints)) << threads << " threads";
      EXPECT_EQ(checkpoints, unbroken) << threads << " threads";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Respaced,
    testing::Values(RespaceCase{"Shorter", 10000, 1100, 700},
                    RespaceCase{"ShorterByAWholePart", 10000, 2100, 700},  // every old one a new one too
                    RespaceCase{"FromOneCheckpoint", 9900, 1'000'000, 1000},
                    RespaceCase{"LongerAWholeMultiple", 10000, 300, 1200},  // none stepped to
                    RespaceCase{"LongerNoMultiple", 10000, 700, 1000},
                    RespaceCase{"NoStepsDone", 0, 0, 1000}),
    [](const testing::TestParamInfo<RespaceCase>& info) { return std::string(info.param.name); });

TEST(RespaceCheckpoints, StoppedLeavesTheCheckpointsAsTheyWere) {
  const MapParams params = Params(1.5L, 1.5L, 1.5L);
  const OrbitCheckpoints before = ScanOrbit(params, 10000, 1100, kNoReports).checkpoints;
  // Already set before the call, so the work is told to stop from the outset.
  const std::atomic<bool> stop = true;
  for (const int threads : {1, 3}) {
    OrbitCheckpoints checkpoints = before;
    EXPECT_FALSE(RespaceCheckpoints(params, 10000, 700, threads, checkpoints, &stop)) << threads << " threads";
    EXPECT_EQ(checkpoints, before) << threads << " threads";
  }
}

TEST(RespaceCheckpoints, RefusesCheckpointsThatDoNotStartEverySegment) {
  const MapParams params = Params(1.5L, 1.5L, 1.5L);
  // No points at all, although 5000 steps need some to start from.
  OrbitCheckpoints none{0, {}};
  EXPECT_THROW(RespaceCheckpoints(params, 5000, 1000, 1, none), std::invalid_argument);
  OrbitCheckpoints tooFew = ScanOrbit(params, 5000, 1000, kNoReports).checkpoints;
  tooFew.points.pop_back();
  const OrbitCheckpoints kept = tooFew;
  EXPECT_THROW(RespaceCheckpoints(params, 5000, 700, 2, tooFew), std::invalid_argument);
  EXPECT_EQ(tooFew, kept);
}

}  // namespace
}  // namespace gyrel
