/*
 * Puts into words how a render failed, stopped or goes on. A failure is first asked for what
 * happened to the orbit, and only one that carries no such place falls back on its own what(). The
 * stop and take-up messages are built from step counts and quoted file names, and share the digit
 * grouping.
 */
#include "RenderMessages.h"

#include "FailurePlaces.h"
#include "FloatFailures.h"
#include "PixelMapping.h"
#include "QuotedFileName.h"
#include "Real6Text.h"

namespace gyrel {
namespace {

std::string Text(Real6Value value) { return Real6Text(value.Bytes()); }

std::string PointText(const OrbitPoint& point) { return "x = " + Text(point.x) + ", y = " + Text(point.y); }

std::string RangeText(Real6Value min, Real6Value max) { return "from " + Text(min) + " to " + Text(max); }

std::string LeftRangeText(const OrbitLeftRange& place) {
  std::string text = "the orbit left the six-byte range at step " + GroupedDigits(place.step) + " (its " +
                     place.coordinate + " past about 1.7e38 either way, from " + PointText(place.from) +
                     "); give other parameters";
  // The last step that stayed in range is the one before, so leaving at step 5 advises -n 4;
  // leaving at step 1 leaves no smaller count to offer.
  if (place.step > 1) text += ", or -n " + std::to_string(place.step - 1) + " at most";
  return text;
}

// Whether the scale `side` over the range from `min` to `max` is beyond six
// bytes, as the picture's mapping finds it.
bool ScaleFails(Real6Value min, Real6Value max, int side) {
  try {
    // The same range and side serve both axes, so a failure can only come from the range asked
    // about, never from the other axis.
    MappingOf(OrbitBounds{min, max, min, max}, side, side);
  } catch (const EMathError&) {
    return true;
  }
  return false;
}

// Goes from the plainest cause to the least certain: an orbit that never moves along an axis, then
// a range too narrow for x, then for y, then the widening for the aspect, and last the failure's
// own words. Each later answer relies on the earlier ones having been ruled out.
std::string UnscalableText(const UnscalableWindow& place, const std::exception& failure) {
  const OrbitBounds& window = place.window;
  // Bounds with equal bytes mean that this coordinate kept one value, which no scale can spread
  // over pixels.
  const bool xFixed = window.xmin.Bytes() == window.xmax.Bytes();
  const bool yFixed = window.ymin.Bytes() == window.ymax.Bytes();
  // A view has a width and a height: the command line takes no other.
  if (!place.view && (xFixed || yFixed)) {
    const std::string where = xFixed && yFixed
                                  ? "at one point (x = " + Text(window.xmin) + ", y = " + Text(window.ymin) + ")"
                              : xFixed ? "on the line x = " + Text(window.xmin) + " (x never changes)"
                                       : "on the line y = " + Text(window.ymin) + " (y never changes)";
    return "the orbit stays " + where +
           ", so there is nothing to scale to the picture; give other parameters or a --view";
  }
  const std::string whose = place.view ? "the view's" : "the orbit's";
  const std::string advice = place.view ? "; give a wider --view" : "; give other parameters or a --view";
  // Columns are tried before rows, so where both ranges are too narrow the message speaks of x
  // alone.
  if (ScaleFails(window.xmin, window.xmax, place.width)) {
    return whose + " x runs only " + RangeText(window.xmin, window.xmax) + ", too narrow to scale to " +
           std::to_string(place.width) + " columns in six bytes" + advice;
  }
  if (ScaleFails(window.ymin, window.ymax, place.height)) {
    return whose + " y runs only " + RangeText(window.ymin, window.ymax) + ", too narrow to scale to " +
           std::to_string(place.height) + " rows in six bytes" + advice;
  }
  const std::string windowText =
      "x " + RangeText(window.xmin, window.xmax) + ", y " + RangeText(window.ymin, window.ymax);
  // Each axis could be scaled by itself to get here, which leaves the widening that keeps the
  // aspect as the step that failed.
  if (place.aspect == Aspect::Keep) {
    return "with --aspect keep, " + whose + " window (" + windowText +
           ") widened to the picture's shape leaves the six-byte range; give --aspect fill or a window nearer "
           "the picture's shape";
  }
  return "the picture cannot be scaled to " + whose + " window (" + windowText + "): " + failure.what();
}

}  // namespace

std::string GroupedDigits(std::int64_t value) {
  const bool negative = value < 0;
  // Through the unsigned magnitude: the most negative value has no positive.
  std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  std::string digits;
  int inGroup = 0;
  // Runs at least once, so that 0 gives "0" and not an empty text.
  do {
    // The comma waits until another digit is certain to follow, so 123456 gets no comma in front.
    // For 12345 the digits 5, 4 and 3 go in first, then the comma, then 2 and 1: "12,345".
    if (inGroup == 3) {
      digits.insert(digits.begin(), ',');
      inGroup = 0;
    }
    digits.insert(digits.begin(), static_cast<char>('0' + magnitude % 10));
    magnitude /= 10;
    ++inGroup;
  } while (magnitude != 0);
  return negative ? "-" + digits : digits;
}

std::string FailureText(const std::exception& failure) {
  if (const OrbitLeftRange* place = LeftRangeOf(failure)) return LeftRangeText(*place);
  if (const UnscalableWindow* place = UnscalableOf(failure)) return UnscalableText(*place, failure);
  return failure.what();
}

std::string StopText(const StoppedRender& stopped, const std::string& statePath) {
  const std::string at =
      "stopped at " + GroupedDigits(stopped.stepsDone) + " of " + GroupedDigits(stopped.n) + " steps; ";
  // Here the file still holds the finished render it had before, not the progress of this one, so
  // the step reached must not be promised as kept.
  if (!stopped.stateKept) {
    return at + QuotedFileName(statePath) + " keeps the finished render it held: the same command goes on from that";
  }
  return at + "the state is kept in " + QuotedFileName(statePath) + ": the same command goes on";
}

std::string SweepStopText(int done, int frames, int statesKept, const std::string& statePattern) {
  // The count is chosen for its grammar: 1 gives "the state of 1 frame is", while 0 and 5 both
  // take the plural.
  const std::string kept =
      statesKept == 1 ? "the state of 1 frame is" : "the states of " + std::to_string(statesKept) + " frames are";
  return "stopped with " + std::to_string(done) + " of " + std::to_string(frames) + " frames done; " + kept +
         " kept by " + QuotedFileName(statePattern) + ": the same command goes on";
}

std::string TakeUpText(const CountsJob& job, const std::string& path) {
  const std::string quoted = QuotedFileName(path);
  // The two cases that tell a step read job.start without a test, so TakeUpOf may answer them only
  // for a job that has a start.
  switch (TakeUpOf(job)) {
    case TakeUp::None: return {};
    case TakeUp::FirstPass:
      return "going on from " + quoted + " at step " + GroupedDigits(job.start->state.record.firstPass.stepsDone) +
             " of " + GroupedDigits(job.recipe.counts.n);
    case TakeUp::Plot: return "plotting again from the checkpoints of " + quoted;
    case TakeUp::Recolour: return "recolouring the counts of " + quoted;
    case TakeUp::Extend:
      // The steps done by the first pass stand for the n of the earlier render, which this job
      // carries further.
      return "extending the render of " + quoted +
             " from n = " + GroupedDigits(job.start->state.record.firstPass.stepsDone) + " to " +
             GroupedDigits(job.recipe.counts.n);
  }
  // Every case above returns, so this serves only a value that matches none of them.
  return {};
}

}  // namespace gyrel
