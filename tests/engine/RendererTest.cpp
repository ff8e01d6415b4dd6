// The two-pass renderer: the orbit it follows, the bounds it finds, where
// its visits land, what it reports and how it fails.

#include "Renderer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "EnginePicture.h"
#include "Extended.h"
#include "ExtendedOfLongDouble.h"
#include "MemorySurface.h"
#include "ReferenceRenderer.h"

namespace gyrel {
namespace {

const MapParams kDefaults = Params(1.5L, 1.5L, 1.5L);

std::string Digits12(Extended v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.12Lg", ToLongDouble(v));
  return text;
}

// A black surface that also remembers every write, inside or not.
class RecordingSurface final : public PixelSurface {
 public:
  RecordingSurface(int width, int height) : pixels_(width, height) {}
  Colour Read(int x, int y) const override { return pixels_.Read(x, y); }
  void Write(int x, int y, std::uint32_t value) override {
    writes.push_back({x, y});
    pixels_.Write(x, y, value);
  }
  const MemorySurface& Pixels() const { return pixels_; }
  std::vector<std::pair<int, int>> writes;

 private:
  MemorySurface pixels_;
};

std::vector<int> Reports(const MapParams& params, int n, int width, int height) {
  std::vector<int> reports;
  MemorySurface surface(width, height);
  RenderAttractor(params, n, width, height, surface, [&](int percent) { reports.push_back(percent); });
  return reports;
}

TEST(OrbitStep, FollowsTheDefaultOrbit) {
  const ExtendedPrecision precision;
  const MapOperands operands(kDefaults);
  const char* expected[][2] = {{"0", "1.5"},
                               {"1.5", "1.5"},
                               {"0.633974596216", "0"},
                               {"-0.740971055896", "0.866025403784"},
                               {"2.48202558443", "2.2409710559"}};
  OrbitPoint point;
  for (int i = 0; i < 5; ++i) {
    point = OrbitStep(point.x, point.y, operands);
    EXPECT_EQ(Digits12(point.x.Value()), expected[i][0]) << "point " << i + 1;
    EXPECT_EQ(Digits12(point.y.Value()), expected[i][1]) << "point " << i + 1;
    if (i == 2) {
      EXPECT_EQ(point.x.Bytes(), (Real6{{0x80, 0x3E, 0xBD, 0x28, 0x4C, 0x22}}));
    }
  }
}

TEST(ScanBounds, FindsTheDefaultBounds) {
  const OrbitBounds bounds = ScanBounds(kDefaults, 50000, [](int) {});
  EXPECT_EQ(Digits12(bounds.xmin.Value()), "-18.8388437327");
  EXPECT_EQ(Digits12(bounds.xmax.Value()), "20.6313678408");
  EXPECT_EQ(Digits12(bounds.ymin.Value()), "-19.1313678408");
  EXPECT_EQ(Digits12(bounds.ymax.Value()), "20.3388437327");
}

TEST(RenderAttractor, DefaultsDropExactlyTwoVisitsPastTheEdges) {
  const reference::Render oneByOne = reference::RenderOneByOne(kDefaults, 50000, 640, 480);
  ASSERT_EQ(oneByOne.visits.size(), 50000u);
  EXPECT_EQ(oneByOne.visits.front(), std::pair(320, 240));
  std::vector<std::pair<int, int>> outside;
  for (const auto& [x, y] : oneByOne.visits) {
    if (x < 0 || x >= 640 || y < 0 || y >= 480) outside.push_back({x, y});
  }
  ASSERT_EQ(outside.size(), 2u);
  EXPECT_TRUE((outside[0].first == 640) != (outside[1].first == 640));
  EXPECT_TRUE((outside[0].second == 480) != (outside[1].second == 480));

  VisitCounts visits;
  CountVisits(kDefaults, 50000, 640, 480, visits, [](int) {});
  std::uint64_t total = 0;
  for (const std::uint16_t count : visits.counts) total += count;
  EXPECT_EQ(total, 49998u);
  EXPECT_GE(visits.At(320, 240), 1) << "the first visit goes to the centre";
  MemorySurface surface(640, 480);
  RenderAttractor(kDefaults, 50000, 640, 480, surface, [](int) {});
  std::uint64_t sum = 0;
  for (const Colour c : surface.Pixels()) sum += c;
  EXPECT_EQ(sum, 49998u * HitStep);  // no pixel was visited often enough to saturate
}

TEST(RenderAttractor, SameInputSamePicture) {
  MemorySurface first(320, 200), second(320, 200);
  RenderAttractor(Params(-1.2L, 0.3L, 2.0L), 20000, 320, 200, first, [](int) {});
  RenderAttractor(Params(-1.2L, 0.3L, 2.0L), 20000, 320, 200, second, [](int) {});
  EXPECT_EQ(first.Pixels(), second.Pixels());
}

TEST(RenderAttractor, NoIterationsNoVisitsNoReports) {
  for (const int n : {0, -1, -100000}) {
    RecordingSurface surface(64, 48);
    std::vector<int> reports;
    EXPECT_NO_THROW(RenderAttractor(kDefaults, n, 64, 48, surface, [&](int p) { reports.push_back(p); }));
    EXPECT_TRUE(surface.writes.empty()) << n;
    EXPECT_TRUE(reports.empty()) << n;
  }
}

TEST(RenderAttractor, OneIterationVisitsTheCentre) {
  const OrbitBounds bounds = ScanBounds(kDefaults, 1, [](int) {});
  EXPECT_EQ(bounds.xmax.Value(), Ext(0.0L));
  EXPECT_EQ(bounds.ymax.Value(), Ext(1.5L));
  EXPECT_EQ(bounds.xmin.Bytes(), ToReal6(Ext(1e38L)));  // a new maximum is never a minimum
  EXPECT_EQ(bounds.ymin.Bytes(), ToReal6(Ext(1e38L)));

  RecordingSurface surface(65, 49);
  RenderAttractor(kDefaults, 1, 65, 49, surface, [](int) {});
  ASSERT_EQ(surface.writes.size(), 1u);
  EXPECT_EQ(surface.writes[0], std::pair(32, 24));
  EXPECT_EQ(surface.Read(32, 24), HitStep);
}

struct ProgressCase {
  int n;
  std::vector<int> reports;
};

class Progress : public testing::TestWithParam<ProgressCase> {};

TEST_P(Progress, ReportsEachHundredIterations) {
  EXPECT_EQ(Reports(kDefaults, GetParam().n, 64, 48), GetParam().reports);
}

INSTANTIATE_TEST_SUITE_P(Table, Progress,
                         testing::Values(ProgressCase{99, {}}, ProgressCase{100, {50, 100}},
                                         ProgressCase{150, {33, 83}}, ProgressCase{250, {20, 40, 70, 90}},
                                         // 12.5, 37.5, 62.5 and 87.5 round to even
                                         ProgressCase{400, {12, 25, 38, 50, 62, 75, 88, 100}}),
                         [](const testing::TestParamInfo<ProgressCase>& info) {
                           return "Iterations" + std::to_string(info.param.n);
                         });

TEST(Progress, DefaultsRunFromZeroToOneHundred) {
  const std::vector<int> reports = Reports(kDefaults, 50000, 64, 48);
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
  for (const Case c : {Case{640, 480, "Floating point division by zero"}, Case{0, 480, "Invalid floating point operation"},
                       Case{0, 0, "Invalid floating point operation"},
                       // the width's division comes first and succeeds if the width is not 0
                       Case{640, 0, "Floating point division by zero"}}) {
    RecordingSurface surface(8, 8);
    int lastReport = -1;
    try {
      RenderAttractor(Params(0, 1.5L, 1.5L), 50000, c.width, c.height, surface, [&](int p) { lastReport = p; });
      ADD_FAILURE() << "no failure";
    } catch (const EMathError& failure) {
      EXPECT_STREQ(failure.what(), c.failure);
    }
    EXPECT_TRUE(surface.writes.empty());
    EXPECT_EQ(lastReport, 50);
  }
}

TEST(RenderAttractor, AScaleBeyondTheRangeOverflows) {
  // Tiny parameters keep the orbit within 10^-37 of the origin, so that
  // 640 over its width does not fit six bytes.
  RecordingSurface surface(8, 8);
  EXPECT_THROW(RenderAttractor(Params(1e-37L, 1e-37L, 0), 1000, 640, 480, surface, [](int) {}), EOverflow);
  EXPECT_TRUE(surface.writes.empty());
}

TEST(PlotOrbit, APositionBeyond32BitsFailsAfterTheVisitsMade) {
  const OrbitBounds bounds = ScanBounds(kDefaults, 1000, [](int) {});
  RecordingSurface surface(64, 48);
  const ExtendedPrecision precision;
  const Real6Value huge = Real6Value::Stored(Ext(1e30L));
  EXPECT_THROW(PlotOrbit(kDefaults, 1000, bounds, huge, huge, 64, 48, surface, [](int) {}), EInvalidOp);
  ASSERT_EQ(surface.writes.size(), 1u);  // the centre, before the first mapped point
  EXPECT_EQ(surface.Read(32, 24), HitStep);
}

// With both minima at 0, every point of the orbit that starts at (0, 0)
// with a = 0 maps to (0, 0): the first visit goes to the centre and all
// others to the corner, whose colour walks through the sequence of sums.
Colour CornerAfter(int visits) {
  const OrbitBounds bounds{Real6Value(), Real6Value(), Real6Value(), Real6Value()};
  MemorySurface surface(4, 4);
  const ExtendedPrecision precision;
  const Real6Value one = Real6Value::Stored(1);
  PlotOrbit(Params(0, 1.5L, 1.5L), visits + 1, bounds, one, one, 4, 4, surface, [](int) {});
  EXPECT_EQ(surface.Read(2, 2), HitStep);
  return surface.Read(0, 0);
}

TEST(PlotOrbit, RepeatedVisitsWalkThroughTheColours) {
  const std::pair<int, Colour> steps[] = {{1, 0x0003E8}, {2, 0x0007D0}, {3, 0x000BB8}, {16, 0x003E80},
                                          {65, 0x00FDE8}, {66, 0x0101D0},  // blue first shows
                                          {16777, 0xFFFF28},               // the last sum below white
                                          {16778, White}, {16800, White}}; // then it stays white
  for (const auto& [visits, colour] : steps) EXPECT_EQ(CornerAfter(visits), colour) << visits << " visits";
}

}  // namespace
}  // namespace gyrel
