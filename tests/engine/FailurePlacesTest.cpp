// Where a render failed, as its failure says: the step of the first pass
// at which the orbit left the six-byte range, found as the orbit followed
// one step at a time finds it, and the window the picture could not be
// scaled to; the failure's own class and words stay.

#include "FailurePlaces.h"

#include <gtest/gtest.h>

#include <exception>
#include <string>

#include "EnginePicture.h"
#include "ExtendedOfLongDouble.h"
#include "FloatFailures.h"
#include "ReferenceRenderer.h"
#include "Renderer.h"

namespace gyrel {
namespace {

const ReportProgress kQuiet = [](const Progress&) {};

// What a statement threw, kept for its checks; null where it threw
// nothing.
template <class Statement>
std::exception_ptr Thrown(const Statement& statement) {
  try {
    statement();
  } catch (...) {
    return std::current_exception();
  }
  return nullptr;
}

// The place a failure says, or a failure of the test where it says none.
void ExpectLeftAt(const std::exception_ptr& thrown, const reference::FirstFailure& expected, const std::string& how) {
  SCOPED_TRACE(how);
  ASSERT_TRUE(thrown) << "nothing thrown";
  try {
    std::rethrow_exception(thrown);
  } catch (const EOverflow& failure) {
    EXPECT_STREQ(failure.what(), "Floating point overflow");
    const OrbitLeftRange* place = LeftRangeOf(failure);
    ASSERT_NE(place, nullptr) << "no step said";
    EXPECT_EQ(place->step, expected.step);
    EXPECT_EQ(place->from.x.Bytes(), expected.from.x.Bytes());
    EXPECT_EQ(place->from.y.Bytes(), expected.from.y.Bytes());
    EXPECT_EQ(place->coordinate, expected.coordinate);
  } catch (const std::exception& other) {
    ADD_FAILURE() << "threw " << other.what();
  }
}

// Orbits that leave the range after a few steps, after a block of 100 or
// more, and in y instead of x.
TEST(FailurePlaces, TheFirstPassSaysTheStepTheOrbitLeftTheRangeAt) {
  for (const long double a : {1.6e38L, 1.142857142857143e38L, 9.142857142857142e37L, 6.857142857142856e37L}) {
    const MapParams params = Params(a, 1e38L, 1);
    const reference::FirstFailure expected = reference::FollowUntilItFails(params, 1'000'000);
    SCOPED_TRACE("a = " + std::to_string(static_cast<double>(a)) + ", step " + std::to_string(expected.step));
    ASSERT_GT(expected.step, 0) << "the case does not test what it says";
    const std::int64_t k = expected.step;
    // The steps before it are whole.
    EXPECT_NO_THROW(ScanOrbit(params, k - 1, 0, kQuiet));
    ExpectLeftAt(Thrown([&] { ScanOrbit(params, k, 0, kQuiet); }), expected, "to the step itself");
    ExpectLeftAt(Thrown([&] { ScanOrbit(params, k + 1000, 100, kQuiet); }), expected, "beyond it, with checkpoints");
    // Taken up from a scan stopped before it, at the start of the failing
    // block, within it, and just before the step.
    for (const std::int64_t from : {std::int64_t{0}, (k - 1) / 100 * 100, k - 1, (k - 1) / 2}) {
      ScanState scan;
      ASSERT_TRUE(ContinueScan(params, from, scan, kQuiet));
      ExpectLeftAt(Thrown([&] { ContinueScan(params, k + 50, scan, kQuiet); }), expected,
                   "going on from step " + std::to_string(from));
    }
    for (const int threads : {1, 3}) {
      VisitCounts visits;
      ExpectLeftAt(Thrown([&] {
                     RenderAttractor({params, k + 10, 64, 48, threads}, visits, kQuiet);
                   }),
                   expected, "a render on " + std::to_string(threads) + " threads");
    }
  }
}

TEST(FailurePlaces, TheMappingSaysTheWindowItCouldNotScale) {
  struct Case {
    const char* name;
    RenderRequest request;
    const char* what;
  };
  const OrbitBounds narrowView{Real6Value(), Real6Value(ToReal6(Ext(1e-38L))), Real6Value(),
                               Real6Value(ToReal6(Ext(1.0L)))};
  const Case cases[] = {
      {"an orbit that stays at the origin", {Params(0, 1.5L, 1.5L), 1000, 64, 48}, "Floating point division by zero"},
      {"a view too narrow for its columns",
       {Params(1.5L, 1.5L, 1.5L), 1000, 64, 48, 1, narrowView, Aspect::Keep},
       "Floating point overflow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const int threads : {1, 3}) {
      RenderRequest request = c.request;
      request.threads = threads;
      VisitCounts visits;
      const std::exception_ptr thrown = Thrown([&] { RenderAttractor(request, visits, kQuiet); });
      ASSERT_TRUE(thrown);
      try {
        std::rethrow_exception(thrown);
      } catch (const EMathError& failure) {
        EXPECT_STREQ(failure.what(), c.what);
        EXPECT_EQ(LeftRangeOf(failure), nullptr);
        const UnscalableWindow* place = UnscalableOf(failure);
        ASSERT_NE(place, nullptr);
        const OrbitBounds expected = request.view ? *request.view : ScanBounds(request.params, request.n, kQuiet);
        EXPECT_EQ(place->window.xmin.Bytes(), expected.xmin.Bytes());
        EXPECT_EQ(place->window.xmax.Bytes(), expected.xmax.Bytes());
        EXPECT_EQ(place->window.ymin.Bytes(), expected.ymin.Bytes());
        EXPECT_EQ(place->window.ymax.Bytes(), expected.ymax.Bytes());
        EXPECT_EQ(place->view, request.view.has_value());
        EXPECT_EQ(place->width, 64);
        EXPECT_EQ(place->height, 48);
        EXPECT_EQ(place->aspect, request.aspect);
      }
    }
  }
}

// A failure the engine says nothing more of keeps none: a position beyond
// 32 bits in a plot of the caller's own scales.
TEST(FailurePlaces, OtherFailuresSayNoPlace) {
  const OrbitBounds bounds = ScanBounds(Params(1.5L, 1.5L, 1.5L), 1000, kQuiet);
  const Real6Value huge(ToReal6(Ext(1e30L)));
  VisitCounts visits;
  const std::exception_ptr thrown =
      Thrown([&] { PlotOrbit(Params(1.5L, 1.5L, 1.5L), 1000, bounds, huge, huge, 64, 48, visits, kQuiet); });
  ASSERT_TRUE(thrown);
  try {
    std::rethrow_exception(thrown);
  } catch (const EInvalidOp& failure) {
    EXPECT_EQ(LeftRangeOf(failure), nullptr);
    EXPECT_EQ(UnscalableOf(failure), nullptr);
  }
}

}  // namespace
}  // namespace gyrel
