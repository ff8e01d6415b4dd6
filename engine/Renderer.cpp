#include "Renderer.h"

#include "Extended.h"

namespace gyrel {
namespace {

// The bounds start beyond anything the orbit can reach, so that the first
// point sets both maxima.
constexpr Real6Value kSeedLow{ToReal6(1e38L)};
constexpr Real6Value kSeedHigh{ToReal6(-1e38L)};

// Extended division with the failures of the x87: 0 / 0 is an invalid
// operation, anything else over 0 a division by zero. Nothing else in the
// engine can fail before a store: its operands are six-byte reals, far
// inside the extended range, and square roots are taken of magnitudes.
Extended Divide(Extended numerator, Extended denominator) {
  if (denominator == 0) {
    if (numerator == 0) ThrowInvalidOp();
    ThrowZeroDivide();
  }
  return numerator / denominator;
}

// done / (2 * n) * 100, with both integers taken exactly into extended, so
// that neither 2 * n nor n + j can wrap for large n.
int Percent(Extended done, int n) { return RoundToInt(done / (Extended(2) * n) * 100); }

// A new maximum is not compared with the minimum: the first point of an
// orbit only ever counts as a maximum.
void Widen(Real6Value value, Real6Value& low, Real6Value& high) {
  if (value.Value() > high.Value()) {
    high = value;
  } else if (value.Value() < low.Value()) {
    low = value;
  }
}

}  // namespace

OrbitBounds ScanBounds(const MapParams& params, int n, const ReportProgress& progress) {
  const X87Precision precision;
  const MapOperands operands(params);
  OrbitBounds bounds{kSeedLow, kSeedHigh, kSeedLow, kSeedHigh};
  OrbitPoint point;
  for (int i = 1; i <= n; ++i) {
    point = OrbitStep(point.x, point.y, operands);
    Widen(point.x, bounds.xmin, bounds.xmax);
    Widen(point.y, bounds.ymin, bounds.ymax);
    if (i % 100 == 0) progress(Percent(i, n));
  }
  return bounds;
}

void PlotOrbit(const MapParams& params, int n, const OrbitBounds& bounds, Real6Value sx, Real6Value sy, int width,
               int height, PixelSurface& surface, const ReportProgress& progress) {
  const X87Precision precision;
  const MapOperands operands(params);
  OrbitPoint point;
  // The first visit goes to the centre; each later one to the point the
  // previous step mapped, so the last point is computed but never drawn.
  int px = width / 2;
  int py = height / 2;
  for (int j = 1; j <= n; ++j) {
    surface.Write(px, py, surface.Read(px, py) + HitStep);  // wraps as a 32-bit sum
    point = OrbitStep(point.x, point.y, operands);
    px = RoundToInt((point.x.Value() - bounds.xmin.Value()) * sx.Value());
    py = RoundToInt((point.y.Value() - bounds.ymin.Value()) * sy.Value());
    if (j % 100 == 0) progress(Percent(Extended(n) + j, n));
  }
}

void RenderAttractor(const MapParams& params, int n, int width, int height, PixelSurface& surface,
                     const ReportProgress& progress) {
  const X87Precision precision;
  const OrbitBounds bounds = ScanBounds(params, n, progress);
  const Real6Value sx = Real6Value::Stored(Divide(width, bounds.xmax.Value() - bounds.xmin.Value()));
  const Real6Value sy = Real6Value::Stored(Divide(height, bounds.ymax.Value() - bounds.ymin.Value()));
  PlotOrbit(params, n, bounds, sx, sy, width, height, surface, progress);
}

}  // namespace gyrel
