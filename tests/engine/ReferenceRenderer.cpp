/*
 * Renders the orbit plainly, one step and one pixel at a time, for comparison with the engine.
 * Draw follows n steps to find the bounds, turns them into scales and hands both to Plot, which
 * starts the orbit again from the origin and records each visit before mapping the next point.
 * Both passes store coordinates in six bytes after each step, so their orbits agree.
 * ExtendedPrecision has to be in place before the arithmetic starts, and each function that
 * follows the orbit sets it up first. Caught keeps a math failure in the Render beside what was
 * done up to then.
 */
#include "ReferenceRenderer.h"

#include <algorithm>
#include <cmath>

#include "ExtendedOfLongDouble.h"

namespace gyrel::reference {
namespace {

// Rounds by adding and removing 1.5 * 2^63 (the FPU's nearest-even drops
// the fraction), then checks the range: independent of the engine's own.
std::int32_t Round(Extended e) {
  // With e inside ±2^62 the sum stays between 2^63 and 2^64, where neighbouring 64-bit
  // significands are exactly 1 apart. The addition itself therefore rounds to a whole number, and
  // the subtraction is exact: 2.5 comes back as 2.
  const Extended shift = 0x1.8p63;
  // Written as a negated "inside" test so that a NaN, for which both comparisons are false, throws
  // too.
  if (!(e > -0x1p62 && e < 0x1p62)) throw EInvalidOp();
  const Extended rounded = (e + shift) - shift;
  // Checked after rounding: 2147483647.49 has become 2147483647 and passes, 2147483647.5 has
  // become 2147483648 and throws.
  if (rounded < -0x1p31 || rounded > 0x1p31 - 1) throw EInvalidOp();
  return RoundToInt(rounded);  // already whole: only taken over
}

// The map with its sign as a factor, as written first.
OrbitPoint Step(const OrbitPoint& point, const MapOperands& params) {
  const Extended x = point.x.Value();
  // Gives -1, 0 or 1. At x = 0 the factor 0 removes the root altogether, whatever c is.
  const int s = (x > 0) - (x < 0);
  Extended t = x * params.b;
  t = Sqrt(Abs(t - params.c));
  t = t * s;
  // Both coordinates use the old point. Braces evaluate from left to right, so x is stored first
  // and its overflow is the one thrown if both would fail. With all parameters 1.5, (1.5, 1.5)
  // goes to 1.5 - sqrt(0.75) = 0.634 and 0.
  return {Real6Value::Stored(point.y.Value() - t), Real6Value::Stored(params.a - x)};
}

// The whole is 2n because there are two passes. With n = 400, 100 steps are 12.5 percent, reported
// as 12.
int Percent(Extended done, std::int64_t n) { return Round(done / (Extended(2) * n) * 100); }

void Widen(Real6Value value, Real6Value& low, Real6Value& high) {
  // A value that raises the maximum is not tried as a minimum, so after a single step the minimum
  // still has its starting value.
  if (value.Value() > high.Value()) {
    high = value;
  } else if (value.Value() < low.Value()) {
    low = value;
  }
}

Extended Divide(Extended numerator, Extended denominator) {
  if (denominator == 0) {
    if (numerator == 0) throw EInvalidOp();
    throw EZeroDivide();
  }
  return numerator / denominator;
}

void Plot(const MapParams& params, std::int64_t n, Real6Value xmin, Real6Value ymin, Real6Value sx, Real6Value sy,
          int width, int height, Render& render) {
  const ExtendedPrecision precision;
  const MapOperands operands(params);
  OrbitPoint point;
  // The first visit is the centre, not a mapped point; each later one is the point mapped at the
  // end of the round before. The last point is thus mapped, and can fail, without being drawn.
  int px = width / 2, py = height / 2;
  for (std::int64_t j = 1; j <= n; ++j) {
    render.visits.push_back({px, py});
    render.picture.Write(px, py, render.picture.Read(px, py).Value() + 1000);
    point = Step(point, operands);
    px = Round((point.x.Value() - xmin.Value()) * sx.Value());
    py = Round((point.y.Value() - ymin.Value()) * sy.Value());
    if (j % 100 == 0) render.reports.push_back(Percent(Extended(n) + j, n));
  }
}

void Draw(const MapParams& params, std::int64_t n, int width, int height, Render& render) {
  const ExtendedPrecision precision;
  const MapOperands operands(params);
  Real6Value xmin(ToReal6(Ext(1e38L))), ymin = xmin, xmax(ToReal6(Ext(-1e38L))), ymax = xmax;
  OrbitPoint point;
  for (std::int64_t i = 1; i <= n; ++i) {
    point = Step(point, operands);
    Widen(point.x, xmin, xmax);
    Widen(point.y, ymin, ymax);
    if (i % 100 == 0) render.reports.push_back(Percent(Extended(i), n));
  }
  // The x scale comes first, so its failure hides one that y would have.
  const Real6Value sx = Real6Value::Stored(Divide(width, xmax.Value() - xmin.Value()));
  const Real6Value sy = Real6Value::Stored(Divide(height, ymax.Value() - ymin.Value()));
  Plot(params, n, xmin, ymin, sx, sy, width, height, render);
}

template <class Run>
Render Caught(int width, int height, const Run& run) {
  Render render{MemorySurface(width, height), {}, {}, nullptr};
  try {
    run(render);
  } catch (const EMathError&) {
    // The render lives outside the try block, so visits and reports made before the failure
    // survive.
    render.failure = std::current_exception();
  }
  return render;
}

}  // namespace

Render RenderOneByOne(const MapParams& params, std::int64_t n, int width, int height) {
  return Caught(width, height, [&](Render& render) { Draw(params, n, width, height, render); });
}

Render PlotOneByOne(const MapParams& params, std::int64_t n, Real6Value xmin, Real6Value ymin, Real6Value sx,
                    Real6Value sy, int width, int height) {
  return Caught(width, height,
                [&](Render& render) { Plot(params, n, xmin, ymin, sx, sy, width, height, render); });
}

FirstFailure FollowUntilItFails(const MapParams& params, std::int64_t n) {
  const ExtendedPrecision precision;
  const MapOperands operands(params);
  OrbitPoint point;
  for (std::int64_t i = 1; i <= n; ++i) {
    const Extended x = point.x.Value();
    const int s = (x > 0) - (x < 0);
    const Extended t = Sqrt(Abs(x * operands.b - operands.c)) * s;
    OrbitPoint next;
    // Names the store under way; it changes to y once x has been stored, so the handler knows
    // which one threw.
    char storing = 'x';
    try {
      next.x = Real6Value::Stored(point.y.Value() - t);
      storing = 'y';
      next.y = Real6Value::Stored(operands.a - x);
    } catch (const EMathError&) {
      // The point is still the one before this step, because the new coordinates go into next.
      return {i, point, storing};
    }
    point = next;
  }
  return {};
}

std::vector<std::uint64_t> CountsOf(const Render& render) {
  const int width = render.picture.Width(), height = render.picture.Height();
  std::vector<std::uint64_t> counts(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (const auto& [x, y] : render.visits) {
    // Visits outside the picture are kept in the list but must be skipped before indexing. Rows
    // follow one another: (2, 1) in a picture 4 wide is entry 6.
    if (x >= 0 && x < width && y >= 0 && y < height) ++counts[static_cast<std::size_t>(y) * width + x];
  }
  return counts;
}

}  // namespace gyrel::reference
