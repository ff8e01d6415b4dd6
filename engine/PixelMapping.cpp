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
  return {bounds.xmin.AtRest(), bounds.ymin.AtRest(), sx.AtRest(), sy.AtRest(), width, height};
}

PixelMapping MappingOf(const OrbitBounds& bounds, int width, int height) {
  const ExtendedPrecision precision;
  const Real6Value sx = Real6Value::Stored(Divide(width, bounds.xmax.Value() - bounds.xmin.Value()));
  const Real6Value sy = Real6Value::Stored(Divide(height, bounds.ymax.Value() - bounds.ymin.Value()));
  return MappingOf(bounds, sx, sy, width, height);
}

PixelMapping MappingOf(const OrbitBounds& window, int width, int height, Aspect aspect) {
  if (aspect == Aspect::Fill) return MappingOf(window, width, height);
  const ExtendedPrecision precision;
  const Real6Value sx = Real6Value::Stored(Divide(width, window.xmax.Value() - window.xmin.Value()));
  const Real6Value sy = Real6Value::Stored(Divide(height, window.ymax.Value() - window.ymin.Value()));
  const bool xDecides = sx.Value() <= sy.Value();
  const Real6Value scale = xDecides ? sx : sy;
  const auto widenedMinimum = [&](Real6Value min, Real6Value max, int side) {
    return Real6Value::Stored((min.Value() + max.Value()) / Extended(2) -
                              Divide(side, Extended(2) * scale.Value()));
  };
  OrbitBounds widened = window;
  if (xDecides) {
    widened.ymin = widenedMinimum(window.ymin, window.ymax, height);
  } else {
    widened.xmin = widenedMinimum(window.xmin, window.xmax, width);
  }
  return MappingOf(widened, scale, scale, width, height);
}

}  // namespace gyrel
