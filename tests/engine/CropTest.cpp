// A window cut from the orbit's own bounds by shares of them: the ends it
// works out, and the counts of a render with it against those of the same
// window given as a view, of no window at all (the whole bounds), and of a
// render in pieces.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "EnginePicture.h"
#include "ExtendedOfLongDouble.h"
#include "OrbitCrop.h"
#include "Renderer.h"

namespace gyrel {
namespace {

const ReportProgress kNoReports = [](const Progress&) {};

Real6Value Six(long double value) { return Real6Value(ToReal6(Ext(value))); }

OrbitBounds Bounds(long double xmin, long double xmax, long double ymin, long double ymax) {
  return {Six(xmin), Six(xmax), Six(ymin), Six(ymax)};
}

OrbitCrop Crop(long double x0, long double x1, long double y0, long double y1) {
  return {Six(x0), Six(x1), Six(y0), Six(y1)};
}

std::vector<Real6> BytesOf(const OrbitBounds& b) { return {b.xmin.Bytes(), b.xmax.Bytes(), b.ymin.Bytes(), b.ymax.Bytes()}; }

std::vector<std::uint64_t> AllCounts(const VisitCounts& visits) {
  std::vector<std::uint64_t> counts;
  for (std::size_t i = 0; i < visits.Pixels(); ++i) counts.push_back(visits.Count(i));
  return counts;
}

std::vector<std::uint64_t> Rendered(const RenderRequest& request) {
  VisitCounts visits;
  RenderAttractor(request, visits, kNoReports);
  return AllCounts(visits);
}

// Ends whose values are exact, worked out by hand.
TEST(CroppedWindow, CutsTheSharesOfEachAxis) {
  const struct {
    const char* what;
    OrbitBounds bounds;
    OrbitCrop crop;
    OrbitBounds window;
  } kCases[] = {
      {"the middle half", Bounds(-4, 4, -2, 6), Crop(0.25L, 0.75L, 0.25L, 0.75L), Bounds(-2, 2, 0, 4)},
      {"each axis its own shares", Bounds(-4, 4, -2, 6), Crop(0, 0.5L, 0.5L, 1), Bounds(-4, 0, 2, 6)},
      {"the whole bounds", Bounds(-302.25L, 303.5L, -1, 0), Crop(0, 1, 0, 1), Bounds(-302.25L, 303.5L, -1, 0)},
      {"bounds above 0", Bounds(10, 18, 0.5L, 4.5L), Crop(0.125L, 0.875L, 0.5L, 0.75L), Bounds(11, 17, 2.5L, 3.5L)},
      // xmax - xmin needs 81 bits: extended arithmetic rounds it to 2^40 + 1,
      // and the share 1 then ends at 1, not at xmax.
      {"a difference beyond 64 bits", Bounds(-0x1p40L, 1 + 0x1p-39L, 0, 1), Crop(0, 1, 0, 1), Bounds(-0x1p40L, 1, 0, 1)},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(BytesOf(CroppedWindow(c.bounds, c.crop)), BytesOf(c.window)) << c.what;
  }
}

struct CropCase {
  const char* what;
  MapParams params;
  std::int64_t n;
  int width, height;
  OrbitCrop crop;
  Aspect aspect;
};

const CropCase kCropCases[] = {
    {"the middle half", Params(1.5L, 1.5L, 1.5L), 60000, 160, 100, Crop(0.25L, 0.75L, 0.25L, 0.75L), Aspect::Fill},
    {"a corner, one scale", Params(-1.1L, 0.2L, 2), 80000, 90, 130, Crop(0, 0.3L, 0.6L, 1), Aspect::Keep},
    {"a thin strip", Params(0.4L, 1, 0), 50000, 200, 40, Crop(0.1L, 0.9L, 0.45L, 0.55L), Aspect::Fill},
    {"shares that round", Params(2.7L, 0.31L, -1.9L), 40000, 77, 55, Crop(0.1L, 0.7L, 1.0L / 3, 2.0L / 3), Aspect::Keep},
};

// The crop is a view once the first pass has found the bounds: the same
// counts as the view of its window, on one thread and on several, the
// first visit in the centre alike.
TEST(CropRender, CountsAsTheViewOfItsWindow) {
  for (const CropCase& c : kCropCases) {
    const OrbitBounds window = CroppedWindow(ScanBounds(c.params, c.n, kNoReports), c.crop);
    for (const int threads : {1, 3}) {
      RenderRequest cropped{.params = c.params, .n = c.n, .width = c.width, .height = c.height, .threads = threads};
      cropped.aspect = c.aspect;
      cropped.crop = c.crop;
      RenderRequest viewed = cropped;
      viewed.crop.reset();
      viewed.view = window;
      const std::vector<std::uint64_t> counts = Rendered(cropped);
      EXPECT_EQ(counts, Rendered(viewed)) << c.what << ", " << threads << " threads";
      EXPECT_EQ(BytesOf(WindowFor(cropped, ScanBounds(c.params, c.n, kNoReports))), BytesOf(window)) << c.what;
      // Something of the orbit is in every one of these windows.
      EXPECT_GT(std::count_if(counts.begin(), counts.end(), [](std::uint64_t k) { return k > 0; }), 100) << c.what;
    }
  }
}

// Shares 0 and 1 give the bounds themselves wherever their difference is
// exact (every orbit here): the picture without a window.
TEST(CropRender, TheWholeBoundsAreThePictureWithoutAWindow) {
  const struct {
    MapParams params;
    std::int64_t n;
    int width, height;
  } kOrbits[] = {
      {Params(1.5L, 1.5L, 1.5L), 50000, 640, 480},
      {Params(-1.1L, 0.2L, 2), 100000, 123, 77},
      {Params(1e-30L, 3e-20L, 1e-35L), 5000, 100, 100},
      {Params(1.5L, 1.5L, 1.5L), 3, 64, 48},  // the first point left of xmin
  };
  for (const auto& o : kOrbits) {
    for (const Aspect aspect : {Aspect::Fill, Aspect::Keep}) {
      for (const int threads : {1, 4}) {
        RenderRequest whole{.params = o.params, .n = o.n, .width = o.width, .height = o.height, .threads = threads};
        whole.aspect = aspect;
        RenderRequest cropped = whole;
        cropped.crop = Crop(0, 1, 0, 1);
        EXPECT_EQ(Rendered(cropped), Rendered(whole)) << o.n << " iterations at " << o.width << "x" << o.height;
      }
    }
  }
}

// In pieces: a first pass plotted with a crop, and a render extended to
// more iterations, whose bounds widen and whose crop moves with them.
TEST(CropRender, InPiecesIsTheUnbrokenRender) {
  for (const CropCase& c : kCropCases) {
    for (const int threads : {1, 3}) {
      RenderRequest request{.params = c.params, .n = c.n, .width = c.width, .height = c.height, .threads = threads};
      request.aspect = c.aspect;
      request.crop = c.crop;
      const std::vector<std::uint64_t> unbroken = Rendered(request);

      ScanState scan;
      ASSERT_TRUE(ScanFor(request, scan, kNoReports));
      VisitCounts plotted;
      PlotScanned(request, scan, plotted, kNoReports);
      EXPECT_EQ(AllCounts(plotted), unbroken) << c.what << ", plotted from the first pass";

      RenderRequest shorter = request;
      shorter.n = c.n / 50;
      ScanState extended;
      ASSERT_TRUE(ScanFor(shorter, extended, kNoReports));
      VisitCounts counts;
      PlotScanned(shorter, extended, counts, kNoReports);
      const std::vector<Real6> before = BytesOf(extended.bounds);
      ExtendRender(request, extended, counts, kNoReports);
      EXPECT_NE(BytesOf(extended.bounds), before) << c.what << ": the bounds were to widen";
      EXPECT_EQ(AllCounts(counts), unbroken) << c.what << ", extended";
    }
  }
}

// A crop a billionth of the bounds wide leaves most points billions of
// pixels away: they land outside, as a view's do, instead of failing.
TEST(CropRender, PointsFarFromANarrowCropLandOutside) {
  const MapParams params = Params(1.5L, 1.5L, 1.5L);
  RenderRequest cropped{.params = params, .n = 50000, .width = 64, .height = 48, .threads = 2};
  cropped.crop = Crop(0.5L, 0.5L + 1e-9L, 0.5L, 0.5L + 1e-9L);
  RenderRequest viewed = cropped;
  viewed.crop.reset();
  viewed.view = CroppedWindow(ScanBounds(params, 50000, kNoReports), *cropped.crop);
  std::vector<std::uint64_t> counts;
  ASSERT_NO_THROW(counts = Rendered(cropped));
  EXPECT_EQ(counts, Rendered(viewed));
}

// A view wins over a crop in one request.
TEST(CropRender, AViewWins) {
  const CropCase& c = kCropCases[0];
  RenderRequest both{.params = c.params, .n = c.n, .width = c.width, .height = c.height};
  both.view = Bounds(-1, 1, -1, 1);
  both.crop = c.crop;
  RenderRequest viewed = both;
  viewed.crop.reset();
  EXPECT_EQ(Rendered(both), Rendered(viewed));
  EXPECT_EQ(BytesOf(WindowFor(both, ScanBounds(c.params, c.n, kNoReports))), BytesOf(*both.view));
}

}  // namespace
}  // namespace gyrel
