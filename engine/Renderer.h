#pragma once
// The two-pass renderer of the hopalong attractor
//   x' = y - sign(x) * sqrt(|b * x - c|),  y' = a - x
// started at (0, 0): the first pass finds how far the orbit reaches, the
// second maps it onto the surface and adds HitStep to every pixel it visits.

#include <cstdint>
#include <functional>

#include "Orbit.h"
#include "PixelSurface.h"
#include "Real6.h"

namespace gyrel {

struct OrbitBounds {
  Real6Value xmin, xmax, ymin, ymax;
};

// Added to a pixel's colour value at every visit: red E8 and green 03.
inline constexpr std::uint32_t HitStep = 1000;

// Called with a percentage: 0 to 50 during the first pass, 50 to 100 during
// the second, once every 100 iterations.
using ReportProgress = std::function<void(int percent)>;

// Every function below may throw the failures of FloatFailures.h; they end
// the rendering where they occur, and the visits made so far stay.
OrbitBounds ScanBounds(const MapParams& params, int n, const ReportProgress& progress);
void PlotOrbit(const MapParams& params, int n, const OrbitBounds& bounds, Real6Value sx, Real6Value sy, int width,
               int height, PixelSurface& surface, const ReportProgress& progress);
// `surface` is expected to be black everywhere.
void RenderAttractor(const MapParams& params, int n, int width, int height, PixelSurface& surface,
                     const ReportProgress& progress);

}  // namespace gyrel
