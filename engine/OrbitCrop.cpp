/*
 * Interpolates the four ends of a cropped window independently, all under one precision setting.
 */
#include "OrbitCrop.h"

namespace gyrel {
namespace {

// Relies on the caller's ExtendedPrecision; share 0.25 of -2 to 2 gives -2 + 0.25 * 4 = -1.
Real6Value Share(Real6Value min, Real6Value max, Real6Value share) {
  return Real6Value::Stored(min.Value() + share.Value() * (max.Value() - min.Value()));
}

}  // namespace

OrbitBounds CroppedWindow(const OrbitBounds& bounds, const OrbitCrop& crop) {
  const ExtendedPrecision precision;
  return {Share(bounds.xmin, bounds.xmax, crop.x0), Share(bounds.xmin, bounds.xmax, crop.x1),
          Share(bounds.ymin, bounds.ymax, crop.y0), Share(bounds.ymin, bounds.ymax, crop.y1)};
}

}  // namespace gyrel
