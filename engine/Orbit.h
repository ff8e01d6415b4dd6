#pragma once
// One step of the hopalong map, with the roundings to six-byte reals at the
// two stores.

#include "Extended.h"
#include "Real6Value.h"

namespace gyrel {

struct MapParams {
  Real6 a, b, c;
};

// The parameters as they enter the arithmetic: exactly, through FromReal6,
// and kept in the form the step reads fastest.
struct MapOperands {
  explicit constexpr MapOperands(const MapParams& params) noexcept
      : a(static_cast<Real6AtRest>(FromReal6(params.a))),
        b(static_cast<Real6AtRest>(FromReal6(params.b))),
        c(static_cast<Real6AtRest>(FromReal6(params.c))) {}
  Real6AtRest a, b, c;
};

struct OrbitPoint {
  Real6Value x, y;
};

// xn := y - sign(x) * sqrt(|x * b - c|) and yn := a - x, each computed in
// extended precision and rounded once when stored. The operands are finite
// six-byte reals, so nothing can fail before the stores.
//
// sign(x) * t is taken as a choice between y - t, y + t and y: the same
// values bit for bit (y - (-t) is y + t, and y - 0 * t is y, signed zeros
// included), with one operation fewer on the orbit's chain.
inline OrbitPoint OrbitStep(Real6Value x, Real6Value y, const MapOperands& params) {
  const Extended t = Sqrt(Abs(x.Value() * Extended(params.b) - Extended(params.c)));
  const Extended xn = x.Value() > 0 ? y.Value() - t : x.Value() < 0 ? y.Value() + t : y.Value();
  return {Real6Value::Stored(xn), Real6Value::Stored(Extended(params.a) - x.Value())};
}

}  // namespace gyrel
