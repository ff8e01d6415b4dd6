// The two-pass renderer: the orbit it follows, the bounds it finds, where
// its visits land, what it reports and how it fails.

#include "Renderer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <numeric>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "EnginePicture.h"
#include "Extended.h"
#include "ExtendedOfLongDouble.h"
#include "PictureComparison.h"
#include "Real6Values.h"
#include "ReferenceRenderer.h"
#include "ThrownText.h"

namespace gyrel {
namespace {

// The parameters behind the literal orbit, bounds and counts below; changing them invalidates
// those numbers.
const MapParams kDefaults = Params(1.5L, 1.5L, 1.5L);

// Twelve digits are about what 40 significant bits carry, but they do not always separate two
// neighbouring values.
std::string Digits12(Extended v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.12Lg", ToLongDouble(v));
  return text;
}

// The type of the starting value sets the type of the sum, so it is 64 bits wide whatever the
// elements are.
std::uint64_t TotalVisits(const VisitCounts& visits) {
  return std::accumulate(visits.low.begin(), visits.low.end(), std::uint64_t{0});
}

// Collects just the percentages, in the order in which they arrive; the visits are thrown away.
std::vector<int> Reports(const MapParams& params, int n, int width, int height) {
  std::vector<int> reports;
  VisitCounts visits;
  RenderAttractor({params, n, width, height}, visits, [&](const Progress& progress) { reports.push_back(progress.percent); });
  return reports;
}

TEST(OrbitStep, FollowsTheDefaultOrbit) {
  const ExtendedPrecision precision;
  const MapOperands operands(kDefaults);
  // Each y is 1.5 minus the x of the row before, which gives a check by hand: 1.5 - 0.633974596216
  // = 0.866025403784.
  const char* expected[][2] = {{"0", "1.5"},
                               {"1.5", "1.5"},
                               {"0.633974596216", "0"},
                               {"-0.740971055896", "0.866025403784"},
                               {"2.48202558443", "2.2409710559"}};
  OrbitPoint point;
  for (int i = 0; i < 5; ++i) {
    // Each step starts from the coordinates as stored, so a rounding error in one row carries into
    // all later ones.
    point = OrbitStep(point.x, point.y, operands);
    EXPECT_EQ(Digits12(point.x.Value()), expected[i][0]) << "point " << i + 1;
    EXPECT_EQ(Digits12(point.y.Value()), expected[i][1]) << "point " << i + 1;
    // One point is compared byte for byte, since its last bit is worth 2^-40, about 9e-13, and
    // twelve digits could hide a difference there.
    if (i == 2) {
      EXPECT_EQ(point.x.Bytes(), (Real6{{0x80, 0x3E, 0xBD, 0x28, 0x4C, 0x22}}));
    }
  }
}

// The y bounds mirror the x bounds because y is a minus the previous x: 1.5 - 20.6313678408 =
// -19.1313678408 and 1.5 + 18.8388437327 = 20.3388437327.
TEST(ScanBounds, FindsTheDefaultBounds) {
  const OrbitBounds bounds = ScanBounds(kDefaults, 50000, [](const Progress&) {});
  EXPECT_EQ(Digits12(bounds.xmin.Value()), "-18.8388437327");
  EXPECT_EQ(Digits12(bounds.xmax.Value()), "20.6313678408");
  EXPECT_EQ(Digits12(bounds.ymin.Value()), "-19.1313678408");
  EXPECT_EQ(Digits12(bounds.ymax.Value()), "20.3388437327");
}

TEST(RenderAttractor, DefaultsDropExactlyTwoVisitsPastTheEdges) {
  // The scale is the width over the x range, so the point at xmax maps to 640, one past the last
  // column, 639; the point at ymax likewise maps to row 480. These two are the visits lost.
  const reference::Render oneByOne = reference::RenderOneByOne(kDefaults, 50000, 640, 480);
  ASSERT_EQ(oneByOne.visits.size(), 50000u);
  EXPECT_EQ(oneByOne.visits.front(), std::pair(320, 240));
  std::vector<std::pair<int, int>> outside;
  for (const auto& [x, y] : oneByOne.visits) {
    if (x < 0 || x >= 640 || y < 0 || y >= 480) outside.push_back({x, y});
  }
  ASSERT_EQ(outside.size(), 2u);
  // The inequality of two conditions is an exclusive or: exactly one of the two visits is past the
  // right edge, and by the next line exactly one is past the bottom.
  EXPECT_TRUE((outside[0].first == 640) != (outside[1].first == 640));
  EXPECT_TRUE((outside[0].second == 480) != (outside[1].second == 480));

  VisitCounts visits;
  RenderAttractor({kDefaults, 50000, 640, 480}, visits, [](const Progress&) {});
  // 50000 visits less the two outside, which must be dropped and not moved to an edge pixel.
  EXPECT_EQ(TotalVisits(visits), 49998u);
  EXPECT_GE(visits.At(320, 240), 1) << "the first visit goes to the centre";
}

// Two runs into separate counts must agree pixel for pixel, so nothing may carry over from one
// render to the next.
TEST(RenderAttractor, SameInputSamePicture) {
  VisitCounts first, second;
  RenderAttractor({Params(-1.2L, 0.3L, 2.0L), 20000, 320, 200}, first, [](const Progress&) {});
  RenderAttractor({Params(-1.2L, 0.3L, 2.0L), 20000, 320, 200}, second, [](const Progress&) {});
  EXPECT_PICTURE_EQ(first.low, second.low, 320);
}

TEST(RenderAttractor, NoIterationsNoVisitsNoReports) {
  for (const int n : {0, -1, -100000}) {
    VisitCounts visits;
    std::vector<int> reports;
    EXPECT_NO_THROW(RenderAttractor({kDefaults, n, 64, 48}, visits, [&](const Progress& p) { reports.push_back(p.percent); }));
    // The counts still get the size of the picture, so a caller can read them as an empty image.
    EXPECT_EQ(visits.Pixels(), 64u * 48u) << n;
    EXPECT_EQ(TotalVisits(visits), 0u) << n;
    EXPECT_TRUE(reports.empty()) << n;
  }
}

TEST(RenderAttractor, OneIterationVisitsTheCentre) {
  // The single step leads to (0, 1.5). Both coordinates exceed the starting maximum of -1e38, so
  // they become the maxima and the minima stay at 1e38.
  const OrbitBounds bounds = ScanBounds(kDefaults, 1, [](const Progress&) {});
  EXPECT_EQ(bounds.xmax.Value(), Ext(0.0L));
  EXPECT_EQ(bounds.ymax.Value(), Ext(1.5L));
  EXPECT_EQ(bounds.xmin.Bytes(), ToReal6(Ext(1e38L)));  // a new maximum is never a minimum
  EXPECT_EQ(bounds.ymin.Bytes(), ToReal6(Ext(1e38L)));

  VisitCounts visits;
  // The inverted bounds give a negative range but not a zero one, so the scales can be computed.
  // Odd sizes show the centre rounding down: 65 / 2 is 32 and 49 / 2 is 24.
  RenderAttractor({kDefaults, 1, 65, 49}, visits, [](const Progress&) {});
  EXPECT_EQ(TotalVisits(visits), 1u);
  EXPECT_EQ(visits.At(32, 24), 1);
}

// The reports are percentages of both passes together, so a row lists those of the scan and then
// those of the plot.
struct ProgressCase {
  int n;
  std::vector<int> reports;
};

void PrintTo(const ProgressCase& c, std::ostream* out) {
  *out << c.n << " iterations, reports " << testing::PrintToString(c.reports);
}

class ProgressReports : public testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressReports, ReportsEachHundredIterations) {
  EXPECT_EQ(Reports(kDefaults, GetParam().n, 64, 48), GetParam().reports);
}

// With n = 150 each pass reports once, after its 100th step: 100 of 300 is 33 percent, and 150 +
// 100 of 300 is 83. With n = 99 no pass reaches a report.
INSTANTIATE_TEST_SUITE_P(Table, ProgressReports,
                         testing::Values(ProgressCase{99, {}}, ProgressCase{100, {50, 100}},
                                         ProgressCase{150, {33, 83}}, ProgressCase{250, {20, 40, 70, 90}},
                                         // 12.5, 37.5, 62.5 and 87.5 round to even
                                         ProgressCase{400, {12, 25, 38, 50, 62, 75, 88, 100}}),
                         [](const testing::TestParamInfo<ProgressCase>& info) {
                           return "Iterations" + std::to_string(info.param.n);
                         });

// Each report says its pass and the iterations done of the n of each
// pass, on one thread and on several alike.
TEST(ProgressReports, SayThePassAndTheIterations) {
  for (const int threads : {1, 3}) {
    std::vector<Progress> reports;
    VisitCounts visits;
    RenderAttractor({kDefaults, 250, 64, 48, threads}, visits, [&](const Progress& p) { reports.push_back(p); });
    // The count starts again with the second pass, unlike the percentage, and the last 50 steps of
    // each pass bring no report of their own.
    const std::vector<std::pair<RenderPass, std::int64_t>> expected = {
        {RenderPass::Scan, 100}, {RenderPass::Scan, 200}, {RenderPass::Plot, 100}, {RenderPass::Plot, 200}};
    // Stops here on a wrong count, because the loop indexes both lists by the same position.
    ASSERT_EQ(reports.size(), expected.size()) << threads;
    for (std::size_t i = 0; i < reports.size(); ++i) {
      EXPECT_EQ(reports[i].pass, expected[i].first) << threads << " threads, report " << i;
      EXPECT_EQ(reports[i].done, expected[i].second) << threads << " threads, report " << i;
      EXPECT_EQ(reports[i].total, 250) << threads << " threads, report " << i;
    }
  }
}

TEST(ProgressReports, DefaultsRunFromZeroToOneHundred) {
  const std::vector<int> reports = Reports(kDefaults, 50000, 64, 48);
  // 50000 steps give 500 reports in each pass. The first is 0.1 percent and rounds to 0; numbers
  // 499 and 500, on either side of the change of pass, are 50 and 50.1 and both read 50.
  ASSERT_EQ(reports.size(), 1000u);
  EXPECT_EQ(reports[0], 0);
  EXPECT_EQ(reports[499], 50);
  EXPECT_EQ(reports[500], 50);
  EXPECT_EQ(reports[999], 100);
  for (std::size_t i = 1; i < reports.size(); ++i) ASSERT_LE(reports[i - 1], reports[i]);
}

TEST(RenderAttractor, AZeroRangeFailsBeforeAnyVisit) {
  struct Case {
    int width, height;
    const char* failure;
  };
  // With a = 0 the orbit never leaves (0, 0), so both ranges are zero. A size other than 0 over
  // that is a division by zero, while 0 over 0 is an invalid operation.
  for (const Case c : {Case{640, 480, "Floating point division by zero"}, Case{0, 480, "Invalid floating point operation"},
                       Case{0, 0, "Invalid floating point operation"},
                       // the width's division comes first and succeeds if the width is not 0
                       Case{640, 0, "Floating point division by zero"}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    VisitCounts visits;
    // No report can be -1, so the check for 50 below also proves that reports arrived. 50 is the
    // end of the scan: the failure comes between the passes.
    int lastReport = -1;
    const ReportProgress progress = [&](const Progress& p) { lastReport = p.percent; };
    EXPECT_THROW_MSG(RenderAttractor({Params(0, 1.5L, 1.5L), 50000, c.width, c.height}, visits, progress), EMathError,
                     c.failure);
    EXPECT_EQ(TotalVisits(visits), 0u);
    EXPECT_EQ(lastReport, 50);
  }
}

TEST(RenderAttractor, AScaleBeyondTheRangeOverflows) {
  // Tiny parameters keep the orbit within 10^-37 of the origin, so that
  // 640 over its width does not fit six bytes.
  VisitCounts visits;
  // Even a range of 2e-37 would make the scale 640 / 2e-37 = 3.2e39, far above the largest
  // six-byte value of about 1.7e38.
  EXPECT_THROW(RenderAttractor({Params(1e-37L, 1e-37L, 0), 1000, 640, 480}, visits, [](const Progress&) {}), EOverflow);
  EXPECT_EQ(TotalVisits(visits), 0u);
}

TEST(PlotOrbit, APositionBeyond32BitsFailsAfterTheVisitsMade) {
  const OrbitBounds bounds = ScanBounds(kDefaults, 1000, [](const Progress&) {});
  VisitCounts visits;
  const ExtendedPrecision precision;
  // The bounds are real ones and just the scales are replaced. 1e30 fits six bytes, so the failure
  // comes from rounding the position to 32 bits, not from storing the scale.
  const Real6Value huge = Real6Value::Stored(Ext(1e30L));
  EXPECT_THROW(PlotOrbit(kDefaults, 1000, bounds, huge, huge, 64, 48, visits, [](const Progress&) {}), EInvalidOp);
  EXPECT_EQ(TotalVisits(visits), 1u);  // the centre, before the first mapped point
  EXPECT_EQ(visits.At(32, 24), 1);
}

// With both minima at 0, every point of the orbit that starts at (0, 0)
// with a = 0 maps to (0, 0): the first visit goes to the centre and all
// others to the corner, whose count grows without a cap.
std::uint64_t CornerAfter(int visits) {
  // Zero minima and scales of 1 make the pixel equal to the point, so the fixed point (0, 0) hits
  // the corner in each round after the first.
  const OrbitBounds bounds{Real6Value(), Real6Value(), Real6Value(), Real6Value()};
  VisitCounts counts;
  const ExtendedPrecision precision;
  const Real6Value one = Real6Value::Stored(1);
  // One iteration more than the visits wanted, as the first goes to the centre, which is (2, 2) in
  // a 4 x 4 picture.
  PlotOrbit(Params(0, 1.5L, 1.5L), visits + 1, bounds, one, one, 4, 4, counts, [](const Progress&) {});
  EXPECT_EQ(counts.At(2, 2), 1);
  return counts.At(0, 0);
}

TEST(PlotOrbit, RepeatedVisitsAreCountedExactly) {
  // 65535 is the largest 16-bit number and 70000 is beyond it: a count of just 16 bits would wrap
  // to 70000 - 65536 = 4464.
  const std::pair<int, std::uint64_t> steps[] = {{1, 1}, {16, 16}, {16778, 16778}, {65535, 65535}, {70000, 70000}};
  for (const auto& [visits, count] : steps) EXPECT_EQ(CornerAfter(visits), count) << visits << " visits";
}

}  // namespace
}  // namespace gyrel
