// A render in pieces against one unbroken render: a first pass stopped and
// taken up again, a plot from the first pass at another size, a render
// extended to more iterations. Each ends with the unbroken render's counts,
// bounds and checkpoints, on one thread and on several.

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include "EnginePicture.h"
#include "FloatFailures.h"
#include "PictureComparison.h"
#include "PrintedValues.h"
#include "Real6Values.h"
#include "Renderer.h"
#include "Segments.h"

namespace gyrel {
namespace {

// Renders each case of a table in pieces and in one go, and compares the two bit for bit. ScanFor
// runs the first pass and fills a ScanState, PlotScanned turns that state into VisitCounts, and
// RenderAttractor gives the expected counts in a single call. The state carries the steps done,
// the point reached, the bounds and the checkpoints from one call to the next, so a scan has to
// come before its plot, and both before ExtendRender. Two plain tests at the end cover the
// thinning of checkpoints and the extensions that are refused.
std::vector<std::uint64_t> AllCounts(const VisitCounts& visits) {
  std::vector<std::uint64_t> counts;
  for (std::size_t i = 0; i < visits.Pixels(); ++i) counts.push_back(visits.Count(i));
  return counts;
}

// Bounds are compared by their stored bytes, so a difference in the last bit already fails.
std::vector<Real6> BytesOf(const OrbitBounds& b) { return {b.xmin.Bytes(), b.xmax.Bytes(), b.ymin.Bytes(), b.ymax.Bytes()}; }

void ExpectSameScan(const ScanState& actual, const ScanState& expected) {
  EXPECT_EQ(actual.stepsDone, expected.stepsDone);
  EXPECT_EQ(actual.reached.x.Bytes(), expected.reached.x.Bytes());
  EXPECT_EQ(actual.reached.y.Bytes(), expected.reached.y.Bytes());
  EXPECT_EQ(BytesOf(actual.bounds), BytesOf(expected.bounds));
  EXPECT_EQ(actual.checkpoints, expected.checkpoints);
}

const ReportProgress kNoReports = [](const Progress&) {};

// Starts from an empty state and passes no stop flag, so the scan has to run to its end. It uses
// EXPECT because gtest's ASSERT macros need a function that returns void.
ScanState UnbrokenScan(const RenderRequest& request) {
  ScanState scan;
  EXPECT_TRUE(ScanFor(request, scan, kNoReports));
  return scan;
}

VisitCounts UnbrokenCounts(const RenderRequest& request) {
  VisitCounts visits;
  RenderAttractor(request, visits, kNoReports);
  return visits;
}

struct PiecesCase {
  const char* name;
  MapParams params;
  std::int64_t n;
  int width, height;
  std::int64_t extendedFrom;  // the iterations of the render that is extended to n
  bool widens;                // whether the bounds of n reach beyond those of extendedFrom
  int otherWidth, otherHeight;
};

void PrintTo(const PiecesCase& c, std::ostream* out) {
  *out << c.name << ": " << ParamsText(c.params) << ", n " << c.n << " at " << c.width << "x" << c.height
       << ", extended from " << c.extendedFrom << (c.widens ? " (the bounds widen)" : " (the same bounds)")
       << ", at another size " << c.otherWidth << "x" << c.otherHeight;
}

const int kThreadCounts[] = {1, 2, 5};

class RenderInPieces : public testing::TestWithParam<PiecesCase> {};

// Stopped after the blocks that end at each of `stops`, then taken up again.
TEST_P(RenderInPieces, ResumedAfterStopsIsTheUnbrokenRender) {
  const PiecesCase& c = GetParam();
  const std::int64_t segment = SegmentLengthFor(c.n);
  // Each stop has to be a step count the scan reports, since stopAtNext compares for equality. The
  // last row rounds a third and two thirds of n down to hundreds: n 43457 gives 14400 and 28900.
  const std::vector<std::vector<std::int64_t>> stopsTable = {
      {kProgressEvery}, {segment, segment + kProgressEvery}, {c.n / 3 / 100 * 100, 2 * c.n / 3 / 100 * 100}};
  for (const int threads : kThreadCounts) {
    const RenderRequest request{c.params, c.n, c.width, c.height, threads};
    const ScanState unbroken = UnbrokenScan(request);
    const std::vector<std::uint64_t> expected = AllCounts(UnbrokenCounts(request));
    for (const std::vector<std::int64_t>& stops : stopsTable) {
      SCOPED_TRACE(std::to_string(threads) + " threads, first stop at " + std::to_string(stops.front()));
      std::atomic<bool> stop = false;
      std::size_t next = 0;
      const ReportProgress stopAtNext = [&](const Progress& p) {
        // Reports of the plotting pass are ignored, and the size check keeps the index in range
        // once the last stop is used.
        if (next < stops.size() && p.pass == RenderPass::Scan && p.done == stops[next]) stop = true;
      };
      ScanState scan;
      // ScanFor returns false when stopped and leaves its progress in scan, so the same call goes
      // on from there. ASSERT_LT ends the test if it stops once too often, before stops is read
      // past its end.
      while (!ScanFor(request, scan, stopAtNext, &stop)) {
        ASSERT_LT(next, stops.size());
        EXPECT_EQ(scan.stepsDone, stops[next]);
        ++next;
        // A flag left raised would stop the next call too.
        stop = false;
      }
      // A scan that was never stopped would match the unbroken one as well, so the stops are
      // counted.
      EXPECT_EQ(next, stops.size()) << "stopped fewer times than asked";
      ExpectSameScan(scan, unbroken);
      VisitCounts visits;
      PlotScanned(request, scan, visits, kNoReports);
      EXPECT_PICTURE_EQ(AllCounts(visits), expected, c.width);
    }
  }
}

TEST_P(RenderInPieces, PlottedAtAnotherSizeIsTheRenderAtThatSize) {
  const PiecesCase& c = GetParam();
  // One scan, made for the first size on one thread, serves the plots at the other size on every
  // thread count.
  const ScanState scan = UnbrokenScan({c.params, c.n, c.width, c.height, 1});
  for (const int threads : kThreadCounts) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    const RenderRequest other{c.params, c.n, c.otherWidth, c.otherHeight, threads};
    VisitCounts visits;
    PlotScanned(other, scan, visits, kNoReports);
    EXPECT_EQ(visits.width, c.otherWidth);
    EXPECT_PICTURE_EQ(AllCounts(visits), AllCounts(UnbrokenCounts(other)), c.otherWidth);
  }
}

TEST_P(RenderInPieces, ExtendedIsTheRenderOfMoreIterations) {
  const PiecesCase& c = GetParam();
  ASSERT_EQ(!(BytesOf(ScanBounds(c.params, c.extendedFrom, kNoReports)) == BytesOf(ScanBounds(c.params, c.n, kNoReports))),
            c.widens)
      << "the case does not test what it says";
  for (const int threads : kThreadCounts) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    const RenderRequest before{c.params, c.extendedFrom, c.width, c.height, threads};
    const RenderRequest after{c.params, c.n, c.width, c.height, threads};
    ScanState scan;
    ASSERT_TRUE(ScanFor(before, scan, kNoReports));
    VisitCounts visits;
    PlotScanned(before, scan, visits, kNoReports);
    std::vector<Progress> reports;
    ExtendRender(after, scan, visits, [&](const Progress& p) { reports.push_back(p); });
    EXPECT_PICTURE_EQ(AllCounts(visits), AllCounts(UnbrokenCounts(after)), c.width);
    // The checkpoints too are those of an unbroken scan.
    ScanState unbroken;
    ASSERT_TRUE(ScanFor(after, unbroken, kNoReports));
    ExpectSameScan(scan, unbroken);
    // The first pass ran the new steps only.
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.front().pass, RenderPass::Scan);
    EXPECT_EQ(reports.front().done, (c.extendedFrom / kProgressEvery + 1) * kProgressEvery);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, RenderInPieces,
    testing::Values(PiecesCase{"Defaults", Params(1.5L, 1.5L, 1.5L), 50000, 320, 240, 40000, false, 97, 61},
                    PiecesCase{"NegativeA", Params(-1.1L, 0.2L, 2.0L), 60000, 333, 201, 1000, true, 640, 480},
                    // n a multiple of neither a block nor a segment, extended from such an n
                    PiecesCase{"OddLengths", Params(2.7L, 0.31L, -1.9L), 43457, 201, 133, 20011, false, 64, 64}),
    [](const testing::TestParamInfo<PiecesCase>& info) { return std::string(info.param.name); });

// A first pass begun for one n and stopped, taken up for another, goes on
// as an unbroken pass of that n, its checkpoints spaced anew, and the plot
// from it is that render's.
TEST(ScanFor, TakenUpForAnotherNIsThePassOfThatN) {
  const MapParams params = Params(-1.1L, 0.2L, 2.0L);
  const struct {
    std::int64_t begunFor, stoppedAt, takenUpFor, until;
  } kCases[] = {
      {3'000'000'000, 40000, 50000, 50000},              // 11500 apart to 10000
      {3'000'000'000, 40000, 40000, 40000},              // the steps all done
      {1'000'000'000'000'000'000, 30000, 30000, 30000},  // from one checkpoint
      {3'000'000'000, 40000, 6'010'000'000, 100000},     // to twice as far apart: none stepped to
      {3'000'000'000, 40000, 6'000'000'000, 100000},     // to 22900 apart
  };
  for (const auto& c : kCases) {
    for (const int threads : kThreadCounts) {
      SCOPED_TRACE("begun for " + std::to_string(c.begunFor) + ", taken up for " + std::to_string(c.takenUpFor) +
                   " on " + std::to_string(threads) + " threads");
      const auto stopAt = [](std::int64_t done, std::atomic<bool>& stop) {
        return [done, &stop](const Progress& p) {
          if (p.done == done) stop = true;
        };
      };
      std::atomic<bool> stop = false;
      const RenderRequest begun{params, c.begunFor, 64, 48, threads};
      ScanState scan;
      ASSERT_FALSE(ScanFor(begun, scan, stopAt(c.stoppedAt, stop), &stop));
      ASSERT_EQ(scan.stepsDone, c.stoppedAt);
      stop = false;
      const RenderRequest takenUp{params, c.takenUpFor, 64, 48, threads};
      // To the end without a stop: the checkpoints move while the pass goes on.
      if (c.until == c.takenUpFor) {
        ASSERT_TRUE(ScanFor(takenUp, scan, kNoReports));
      } else {
        ASSERT_FALSE(ScanFor(takenUp, scan, stopAt(c.until, stop), &stop));
      }
      std::atomic<bool> unbrokenStop = false;
      ScanState unbroken;
      ScanFor(takenUp, unbroken, stopAt(c.until, unbrokenStop), &unbrokenStop);
      ExpectSameScan(scan, unbroken);
      EXPECT_EQ(scan.checkpoints.segmentLength, SegmentLengthFor(c.takenUpFor));
      if (c.until == c.takenUpFor) {
        VisitCounts visits;
        PlotScanned(takenUp, scan, visits, kNoReports);
        EXPECT_PICTURE_EQ(AllCounts(visits), AllCounts(UnbrokenCounts(takenUp)), takenUp.width);
      }
    }
  }
}

// A stop while the checkpoints move leaves the pass as it was.
TEST(ScanFor, StoppedWhileTheCheckpointsMoveLeavesThePassAsItWas) {
  const MapParams params = Params(1.5L, 1.5L, 1.5L);
  std::atomic<bool> stop = false;
  ScanState scan;
  ASSERT_FALSE(ScanFor(
      {params, 3'000'000'000, 16, 16, 2}, scan,
      [&](const Progress& p) {
        if (p.done == 40000) stop = true;
      },
      &stop));
  const ScanState stopped = scan;
  ASSERT_EQ(stopped.checkpoints.segmentLength, 11500);
  EXPECT_FALSE(ScanFor({params, 50000, 16, 16, 2}, scan, kNoReports, &stop));
  ExpectSameScan(scan, stopped);
}

// A checkpoint no orbit reaches, from which a step overflows, fails the
// pass taken up with the step's failure, whether the checkpoints move
// first or beside it.
TEST(ScanFor, AFailingMoveOfTheCheckpointsFailsThePass) {
  const MapParams params = Params(1e38L, 1.0L, 1.0L);
  std::atomic<bool> stop = false;
  ScanState begun;
  ASSERT_FALSE(ScanFor(
      {params, 3'000'000'000, 16, 16, 1}, begun,
      [&](const Progress& p) {
        if (p.done == 40000) stop = true;
      },
      &stop));
  ASSERT_EQ(begun.checkpoints.points.size(), 4u);
  // Checkpoint 2 starts the walk to step 30000 at 10000 apart: a - x is past the six-byte range.
  begun.checkpoints.points[2] = {Real6{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}, Real6{}};
  for (const int threads : kThreadCounts) {
    for (const bool stoppable : {false, true}) {
      SCOPED_TRACE(std::to_string(threads) + (stoppable ? " threads, with a stop" : " threads"));
      ScanState scan = begun;
      const std::atomic<bool> never = false;
      EXPECT_THROW(ScanFor({params, 50000, 16, 16, threads}, scan, kNoReports, stoppable ? &never : nullptr),
                   EOverflow);
    }
  }
}

TEST(ExtendRender, RefusesFewerIterationsAndCountsOfAnotherSize) {
  const RenderRequest request{Params(1.5L, 1.5L, 1.5L), 2000, 64, 48, 2};
  ScanState scan;
  ASSERT_TRUE(ScanFor(request, scan, kNoReports));
  VisitCounts visits;
  PlotScanned(request, scan, visits, kNoReports);
  const std::vector<std::uint64_t> counts = AllCounts(visits);
  RenderRequest fewer = request;
  fewer.n = 1000;
  RenderRequest otherSize = request;
  // More iterations than were scanned, so that the width is the only reason to refuse.
  otherSize.n = 3000;
  otherSize.width = 65;
  for (const RenderRequest& refused : {fewer, otherSize}) {
    // The refusal has to come before anything is changed: the same scan and counts serve both
    // requests and are checked after each.
    EXPECT_THROW(ExtendRender(refused, scan, visits, kNoReports), std::invalid_argument);
    EXPECT_EQ(scan.stepsDone, 2000);
    EXPECT_PICTURE_EQ(AllCounts(visits), counts, request.width) << "the counts changed";
  }
}

}  // namespace
}  // namespace gyrel
