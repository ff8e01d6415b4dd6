// What gyrel-render says of a failed or stopped render: the words for each
// place the engine says a failure happened, and the numbers in them.

#include "RenderMessages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "ExtendedOfLongDouble.h"
#include "FailurePlaces.h"
#include "FloatFailures.h"

namespace gyrel {
namespace {

Real6Value Value(long double value) { return Real6Value(ToReal6(Ext(value))); }

// The text of `failure` thrown again with `place`, as the engine throws it.
template <class Failure, class Place>
std::string TextOfPlaced(const Place& place) {
  // The inner handler must be active when the place is added, because a rethrow needs an exception
  // being handled. The outer one catches by the same Failure type, so a placed exception has to
  // remain a Failure. Failure must derive from EMathError, or the inner handler is skipped and the
  // text comes from an exception without its place.
  try {
    try {
      throw Failure();
    } catch (const EMathError&) {
      RethrowWith(place);
    }
  } catch (const Failure& placed) {
    return FailureText(placed);
  }
  // Matches no expected text, so a rethrow that returned would fail the calling test.
  return "nothing thrown";
}

TEST(RenderMessages, DigitsComeInGroupsOfThree) {
  // The sign takes no part in the grouping. The smallest value has no positive counterpart in 64
  // bits, so negating it as an int64_t would overflow.
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1,000"},
      {12'345'600, "12,345,600"},
      {-1234, "-1,234"},
      {1'000'000'000'000'000'000, "1,000,000,000,000,000,000"},
      {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(GroupedDigits(value), text) << value;
}

TEST(RenderMessages, AnOrbitThatLeftTheRangeIsToldByItsStep) {
  // The advice is one step less than the failing one: 12,345 - 1 gives -n 12344, written without
  // commas as a value to type. The second check throws another failure type and gets the same
  // sentence, so the place decides the wording.
  const OrbitPoint from{Value(-5e37L), Value(1.25e38L)};
  EXPECT_EQ((TextOfPlaced<EOverflow>(OrbitLeftRange{12'345, from, 'x'})),
            "the orbit left the six-byte range at step 12,345 (its x past about 1.7e38 either way, from x = -5e+37, "
            "y = 1.25e+38); give other parameters, or -n 12344 at most");
  // At the first step no render of fewer steps is one.
  EXPECT_EQ((TextOfPlaced<EInvalidOp>(OrbitLeftRange{1, {}, 'y'})),
            "the orbit left the six-byte range at step 1 (its y past about 1.7e38 either way, from x = 0, y = 0); "
            "give other parameters");
}

TEST(RenderMessages, AWindowThatCannotBeScaledSaysWhy) {
  struct Case {
    const char* name;
    UnscalableWindow place;
    std::string text;
  };
  // With tiny as the width, 64 columns need a scale near 64 / 1e-38 = 6.4e39, far past 1.7e38,
  // though the width itself is not zero.
  const Real6Value zero, one = Value(1), two = Value(2), tiny = Value(1e-38L), huge = Value(1.7e38L);
  const std::string nothingToScale = ", so there is nothing to scale to the picture; give other parameters or a --view";
  // Each window lists xmin, xmax, ymin, ymax. The flag after it makes the text speak of the view
  // instead of the orbit, and the picture's columns and rows follow.
  const Case cases[] = {
      {"a point",
       {{two, two, one, one}, false, 64, 48},
       "the orbit stays at one point (x = 2, y = 1)" + nothingToScale},
      {"x fixed",
       {{two, two, zero, one}, false, 64, 48},
       "the orbit stays on the line x = 2 (x never changes)" + nothingToScale},
      {"y fixed",
       {{zero, two, one, one}, false, 64, 48},
       "the orbit stays on the line y = 1 (y never changes)" + nothingToScale},
      {"the orbit's x too narrow",
       {{zero, tiny, zero, one}, false, 64, 48},
       "the orbit's x runs only from 0 to 1e-38, too narrow to scale to 64 columns in six bytes; give other "
       "parameters or a --view"},
      {"the view's y too narrow",
       {{zero, one, zero, Value(1e-37L)}, true, 64, 48},
       "the view's y runs only from 0 to 1e-37, too narrow to scale to 48 rows in six bytes; give a wider --view"},
      {"kept aspect widened beyond the range",
       {{Value(-1.7e38L), huge, zero, one}, true, 1, 10000, Aspect::Keep},
       "with --aspect keep, the view's window (x from -1.7e+38 to 1.7e+38, y from 0 to 1) widened to the "
       "picture's shape leaves the six-byte range; give --aspect fill or a window nearer the picture's shape"},
  };
  for (const Case& c : cases) {
    // A side of no extent means dividing by zero, and a merely narrow one overflows, so the
    // failure thrown is matched to the window.
    const bool fixed = c.place.window.xmin.Bytes() == c.place.window.xmax.Bytes() ||
                       c.place.window.ymin.Bytes() == c.place.window.ymax.Bytes();
    EXPECT_EQ(fixed ? TextOfPlaced<EZeroDivide>(c.place) : TextOfPlaced<EOverflow>(c.place), c.text) << c.name;
  }
  // Nothing else known: the window and the failure's own words.
  EXPECT_EQ((TextOfPlaced<EOverflow>(UnscalableWindow{{zero, one, zero, one}, false, 64, 48})),
            "the picture cannot be scaled to the orbit's window (x from 0 to 1, y from 0 to 1): Floating point "
            "overflow");
}

// Without a place there is nothing to add, so the exception's own message passes through, whether
// or not it is a math failure.
TEST(RenderMessages, OtherFailuresKeepTheirWords) {
  EXPECT_EQ(FailureText(EOverflow()), "Floating point overflow");
  EXPECT_EQ(FailureText(std::runtime_error("frame 3: cannot read")), "frame 3: cannot read");
}

TEST(RenderMessages, AStopSaysWhatIsKept) {
  // The true flag says the state holds the steps just reached, so the same command continues from
  // 12,345,600.
  EXPECT_EQ(StopText({12'345'600, 20'000'000, true}, "deep.state"),
            "stopped at 12,345,600 of 20,000,000 steps; the state is kept in 'deep.state': the same command goes on");
  // With false the file still holds an earlier finished render. A name containing a single quote
  // is put in double quotes.
  EXPECT_EQ(StopText({400, 5000, false}, "it's.state"),
            "stopped at 400 of 5,000 steps; \"it's.state\" keeps the finished render it held: the same command "
            "goes on from that");
  EXPECT_EQ(SweepStopText(3, 8, 5, "f-%02d.state"),
            "stopped with 3 of 8 frames done; the states of 5 frames are kept by 'f-%02d.state': the same command "
            "goes on");
  // The singular follows the number of states kept, not the frames done or the total, which stays
  // "1 frames".
  EXPECT_EQ(SweepStopText(0, 1, 1, "f-%d.state"),
            "stopped with 0 of 1 frames done; the state of 1 frame is kept by 'f-%d.state': the same command goes on");
}

}  // namespace
}  // namespace gyrel
