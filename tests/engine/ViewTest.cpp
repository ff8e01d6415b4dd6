// A window of the plane instead of the orbit's bounds, and one scale for x
// and y: the counts against the one-by-one plot with the minima and scales
// the test works out itself.

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "EnginePicture.h"
#include "Extended.h"
#include "ExtendedOfLongDouble.h"
#include "ReferenceRenderer.h"
#include "Renderer.h"

namespace gyrel {
namespace {

// Renders one fixed orbit through different windows and compares the counts with a plot made
// independently. Request builds the engine's input and Rendered runs it, while Expected works out
// the minima and scales itself and hands them to the reference plotter. The parameterized test
// does this for a table of windows; the others check that the orbit's own bounds behave the same
// given or left out, that Keep differs from Fill, and that an extension adds to the same window.
// Everything uses the same parameters, step count and picture size, except the half render that is
// extended.
const MapParams kDefaults = Params(1.5L, 1.5L, 1.5L);
constexpr std::int64_t kSteps = 20000;
constexpr int kWidth = 160, kHeight = 100;
const ReportProgress kNoReports = [](const Progress &) {};

Real6Value Six(long double value) {
  return Real6Value(ToReal6(Ext(value)));
}

std::vector<std::uint64_t> AllCounts(const VisitCounts &visits) {
  std::vector<std::uint64_t> counts;
  for (std::size_t i = 0; i < visits.Pixels(); ++i)
    counts.push_back(visits.Count(i));
  return counts;
}

std::uint64_t Total(const std::vector<std::uint64_t> &counts) {
  // The start value sets the type of the sum; a plain 0 would add up in int.
  return std::accumulate(counts.begin(), counts.end(), std::uint64_t{0});
}

std::vector<std::uint64_t> Rendered(const RenderRequest &request) {
  VisitCounts visits;
  RenderAttractor(request, visits, kNoReports);
  return AllCounts(visits);
}

RenderRequest Request(std::optional<OrbitBounds> view, Aspect aspect,
                      int threads) {
  RenderRequest request{.params = kDefaults,
                        .n = kSteps,
                        .width = kWidth,
                        .height = kHeight,
                        .threads = threads};
  // An empty view stands for the orbit's own bounds.
  request.view = view;
  request.aspect = aspect;
  return request;
}

// The one-by-one plot of `window` filled as --aspect fill or keep says,
// its minima and scales worked out here.
std::vector<std::uint64_t> Expected(const OrbitBounds &window, Aspect aspect) {
  const ExtendedPrecision precision;
  // Pixels per unit of the plane. For InsideIt x spans 1.25, so sx is 160 / 1.25 = 128, and sy is
  // 100 / 1.25 = 80.
  const Real6Value sx = Real6Value::Stored(
      Extended(kWidth) / (window.xmax.Value() - window.xmin.Value()));
  const Real6Value sy = Real6Value::Stored(
      Extended(kHeight) / (window.ymax.Value() - window.ymin.Value()));
  Real6Value xmin = window.xmin, ymin = window.ymin, scaleX = sx, scaleY = sy;
  // The smaller scale is used for both axes, so the whole window still fits. The axis that gives
  // up its own scale shows more than was asked, with the window centred in it.
  if (aspect == Aspect::Keep) {
    // The midpoint stays in Extended and only the finished minimum is stored as a Real6Value.
    // Rounding at another step could move a point across a pixel's edge.
    const auto centre = [](Real6Value a, Real6Value b) {
      return (a.Value() + b.Value()) / Extended(2);
    };
    if (sx.Value() <= sy.Value()) {
      scaleY = sx;
      // Half the picture's height in units of the plane is taken off the centre. A window 4 wide
      // and 1 high has sx 40 and sy 100, so the minimum lies 100 / 80 = 1.25 below the centre.
      ymin = Real6Value::Stored(centre(window.ymin, window.ymax) -
                                Extended(kHeight) / (Extended(2) * sx.Value()));
    } else {
      scaleX = sy;
      // For InsideItKept the shared scale is 80 and the centre 0.125, so xmin is 0.125 - 160 / 160
      // = -0.875 and the picture reaches to 1.125.
      xmin = Real6Value::Stored(centre(window.xmin, window.xmax) -
                                Extended(kWidth) / (Extended(2) * sy.Value()));
    }
  }
  return reference::CountsOf(reference::PlotOneByOne(
      kDefaults, kSteps, xmin, ymin, scaleX, scaleY, kWidth, kHeight));
}

struct ViewCase {
  std::string name;
  OrbitBounds view;
  Aspect aspect;
  // How many visits land: all but those outside the view, and the first
  // visit (the centre pixel) always.
  enum { All, Some, OnlyTheFirst } landing;
};

std::string NameOf(const testing::TestParamInfo<ViewCase> &info) {
  return info.param.name;
}

class Views : public testing::TestWithParam<ViewCase> {};

TEST_P(Views, CountAsTheOneByOnePlotOfTheirMapping) {
  const ViewCase &view = GetParam();
  // Worked out once, as the counts may not depend on the number of threads.
  const std::vector<std::uint64_t> expected = Expected(view.view, view.aspect);
  for (const int threads : {1, 4}) {
    SCOPED_TRACE("threads " + std::to_string(threads));
    const std::vector<std::uint64_t> counts =
        Rendered(Request(view.view, view.aspect, threads));
    EXPECT_EQ(counts, expected);
    // Equal counts alone would not show that the window lies where its name says, so the total is
    // checked too.
    switch (view.landing) {
    case ViewCase::All:
      EXPECT_EQ(Total(counts), static_cast<std::uint64_t>(kSteps));
      break;
    case ViewCase::Some:
      // More than 1, because the first visit lands even when the window misses the orbit.
      EXPECT_GT(Total(counts), 1u);
      EXPECT_LT(Total(counts), static_cast<std::uint64_t>(kSteps));
      break;
    case ViewCase::OnlyTheFirst:
      EXPECT_EQ(Total(counts), 1u);
      break;
    }
  }
}

// The default orbit of these steps stays well inside the first window.
INSTANTIATE_TEST_SUITE_P(
    Windows, Views,
    testing::Values(ViewCase{"AroundTheAttractor",
                             {Six(-100), Six(120), Six(-90), Six(110)},
                             Aspect::Fill,
                             ViewCase::All},
                    ViewCase{"AroundTheAttractorKept",
                             {Six(-100), Six(120), Six(-90), Six(110)},
                             Aspect::Keep,
                             ViewCase::All},
                    ViewCase{"InsideIt",
                             {Six(-0.5), Six(0.75), Six(-0.25), Six(1)},
                             Aspect::Fill,
                             ViewCase::Some},
                    ViewCase{"InsideItKept",
                             {Six(-0.5), Six(0.75), Six(-0.25), Six(1)},
                             Aspect::Keep,
                             ViewCase::Some},
                    ViewCase{"Straddling",
                             {Six(2), Six(6), Six(-1), Six(1.5)},
                             Aspect::Fill,
                             ViewCase::Some},
                    ViewCase{"OutsideIt",
                             {Six(20), Six(30), Six(20), Six(30)},
                             Aspect::Fill,
                             ViewCase::OnlyTheFirst},
                    // Points a million pixels and more away: outside, not a
                    // failure to round.
                    ViewCase{
                        "FarFromIt",
                        {Six(1e6), Six(1e6 + 1e-3), Six(1e6), Six(1e6 + 1e-3)},
                        Aspect::Fill,
                        ViewCase::OnlyTheFirst}),
    NameOf);

TEST(View, OfTheOrbitsOwnBoundsIsThePictureWithoutOne) {
  // The scan uses the same parameters and steps as the renders, so these are the bounds a render
  // without a view finds for itself.
  const OrbitBounds bounds = ScanBounds(kDefaults, kSteps, kNoReports);
  for (const int threads : {1, 4}) {
    EXPECT_EQ(Rendered(Request(bounds, Aspect::Fill, threads)),
              Rendered(Request(std::nullopt, Aspect::Fill, threads)));
    EXPECT_EQ(Rendered(Request(bounds, Aspect::Keep, threads)),
              Rendered(Request(std::nullopt, Aspect::Keep, threads)));
  }
}

TEST(Aspect, KeepScalesTheOrbitsOwnBoundsAlike) {
  const OrbitBounds bounds = ScanBounds(kDefaults, kSteps, kNoReports);
  EXPECT_EQ(Rendered(Request(std::nullopt, Aspect::Keep, 1)),
            Expected(bounds, Aspect::Keep));
  // Shows that the orbit's bounds do not already have the picture's proportions; if they did, Keep
  // and Fill would agree and the check above would prove little.
  EXPECT_NE(Expected(bounds, Aspect::Keep), Expected(bounds, Aspect::Fill));
}

TEST(View, ExtendedAddsTheNewIterationsInTheSameWindow) {
  const OrbitBounds view{Six(-1), Six(1), Six(-1), Six(1)};
  for (const int threads : {1, 4}) {
    RenderRequest half = Request(view, Aspect::Keep, threads);
    // The first 10000 steps are scanned and plotted, then the extension brings the same scan and
    // counts to 20000. View and aspect are the same in both requests, so the mapping stays put and
    // the earlier counts remain valid. The first visit must not be counted a second time.
    half.n = kSteps / 2;
    ScanState scan;
    VisitCounts visits;
    ASSERT_TRUE(ScanFor(half, scan, kNoReports));
    PlotScanned(half, scan, visits, kNoReports);
    ExtendRender(Request(view, Aspect::Keep, threads), scan, visits,
                 kNoReports);
    EXPECT_EQ(AllCounts(visits),
              Rendered(Request(view, Aspect::Keep, threads)));
  }
}

} // namespace
} // namespace gyrel
