#include "Renderer.h"

#include "X87Precision.h"

namespace gyrel {
namespace {

// The bounds start beyond anything the orbit can reach, so that the first
// point sets both maxima.
constexpr Real6 kSeedLow = ToReal6(1e38L);
constexpr Real6 kSeedHigh = ToReal6(-1e38L);

// Extended division with the failures of the x87: 0 / 0 is an invalid
// operation, anything else over 0 a division by zero.
long double Divide(long double numerator, long double denominator) {
  if (denominator == 0) {
    if (numerator == 0) ThrowInvalidOp();
    ThrowZeroDivide();
  }
  return numerator / denominator;
}

// done / (2 * n) * 100, with both integers taken exactly into extended, so
// that neither 2 * n nor n + j can wrap for large n.
int Percent(long double done, int n) { return RoundToInt(done / (2.0L * n) * 100); }

// A new maximum is not compared with the minimum: the first point of an
// orbit only ever counts as a maximum.
void Widen(Real6 value, Real6& low, Real6& high) {
  const long double v = FromReal6(value);
  if (v > FromReal6(high)) {
    high = value;
  } else if (v < FromReal6(low)) {
    low = value;
  }
}

}  // namespace

OrbitBounds ScanBounds(const MapParams& params, int n, const ReportProgress& progress) {
  OrbitBounds bounds{kSeedLow, kSeedHigh, kSeedLow, kSeedHigh};
  Real6 x{}, y{};
  for (int i = 1; i <= n; ++i) {
    const OrbitPoint next = OrbitStep(x, y, params);
    Widen(next.x, bounds.xmin, bounds.xmax);
    Widen(next.y, bounds.ymin, bounds.ymax);
    x = next.x;
    y = next.y;
    if (i % 100 == 0) progress(Percent(i, n));
  }
  return bounds;
}

void PlotOrbit(const MapParams& params, int n, const OrbitBounds& bounds, Real6 sx, Real6 sy, int width,
               int height, PixelSurface& surface, const ReportProgress& progress) {
  const long double xmin = FromReal6(bounds.xmin);
  const long double ymin = FromReal6(bounds.ymin);
  const long double xscale = FromReal6(sx);
  const long double yscale = FromReal6(sy);
  Real6 x{}, y{};
  // The first visit goes to the centre; each later one to the point the
  // previous step mapped, so the last point is computed but never drawn.
  int px = width / 2;
  int py = height / 2;
  for (int j = 1; j <= n; ++j) {
    surface.Write(px, py, surface.Read(px, py) + HitStep);  // wraps as a 32-bit sum
    const OrbitPoint next = OrbitStep(x, y, params);
    x = next.x;
    y = next.y;
    px = RoundToInt((FromReal6(x) - xmin) * xscale);
    py = RoundToInt((FromReal6(y) - ymin) * yscale);
    if (j % 100 == 0) progress(Percent(static_cast<long double>(n) + j, n));
  }
}

void RenderAttractor(const MapParams& params, int n, int width, int height, PixelSurface& surface,
                     const ReportProgress& progress) {
  const X87Precision precision;
  const OrbitBounds bounds = ScanBounds(params, n, progress);
  const Real6 sx = ToReal6(Divide(width, FromReal6(bounds.xmax) - FromReal6(bounds.xmin)));
  const Real6 sy = ToReal6(Divide(height, FromReal6(bounds.ymax) - FromReal6(bounds.ymin)));
  PlotOrbit(params, n, bounds, sx, sy, width, height, surface, progress);
}

}  // namespace gyrel
