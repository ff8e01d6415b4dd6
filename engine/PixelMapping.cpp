#include "PixelMapping.h"

#include "FloatFailures.h"

namespace gyrel {
namespace {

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

}  // namespace

PixelMapping MappingOf(const OrbitBounds& bounds, Real6Value sx, Real6Value sy, int width, int height) {
  const auto atRest = [](Real6Value value) { return static_cast<Real6AtRest>(value.Value()); };
  return {atRest(bounds.xmin), atRest(bounds.ymin), atRest(sx), atRest(sy), width, height};
}

PixelMapping MappingOf(const OrbitBounds& bounds, int width, int height) {
  const ExtendedPrecision precision;
  const Real6Value sx = Real6Value::Stored(Divide(width, bounds.xmax.Value() - bounds.xmin.Value()));
  const Real6Value sy = Real6Value::Stored(Divide(height, bounds.ymax.Value() - bounds.ymin.Value()));
  return MappingOf(bounds, sx, sy, width, height);
}

}  // namespace gyrel
