#pragma once
// One step of the hopalong map, with the roundings to six-byte reals at the
// two stores.

#include "Real6.h"

namespace gyrel {

struct MapParams {
  Real6 a, b, c;
};

struct OrbitPoint {
  Real6 x, y;
};

// The x87 square root, correctly rounded in the current precision; unlike
// sqrtl it never goes through errno handling.
inline long double ExtendedSqrt(long double v) noexcept {
  asm("fsqrt" : "+t"(v));
  return v;
}

// xn := y - sign(x) * sqrt(|x * b - c|) and yn := a - x, each computed in
// extended precision and rounded once when stored. The operands are finite
// six-byte reals, so no step can fail before the stores.
inline OrbitPoint OrbitStep(Real6 x, Real6 y, const MapParams& params) {
  const int s = RealSign(x);
  const long double ex = FromReal6(x);
  long double t = ex * FromReal6(params.b);
  t = ExtendedSqrt(__builtin_fabsl(t - FromReal6(params.c)));
  t = t * s;
  return {ToReal6(FromReal6(y) - t), ToReal6(FromReal6(params.a) - ex)};
}

}  // namespace gyrel
