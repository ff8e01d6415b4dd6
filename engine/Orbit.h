#pragma once
// One step of the hopalong map, with the roundings to six-byte reals at the
// two stores.

#include "DoubleChains.h"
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
      : a(Real6Value(params.a).AtRest()), b(Real6Value(params.b).AtRest()), c(Real6Value(params.c).AtRest()) {}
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
inline OrbitPoint OrbitStepInExtended(Real6Value x, Real6Value y, const MapOperands& params) {
  const Extended t = Sqrt(Abs(x.Value() * Extended(params.b) - Extended(params.c)));
  const Extended xn = x.Value() > 0 ? y.Value() - t : x.Value() < 0 ? y.Value() + t : y.Value();
  return {Real6Value::Stored(xn), Real6Value::Stored(Extended(params.a) - x.Value())};
}

#ifdef GYREL_DOUBLE_CHAINS
// The step where the doubles leave it undecided: OrbitStepInExtended, out
// of line, away from the loops.
OrbitPoint UndecidedOrbitStep(Real6Value x, Real6Value y, const MapOperands& params);

// The same step, decided in doubles where they can (nearly always).
inline OrbitPoint OrbitStep(Real6Value x, Real6Value y, const MapOperands& params) {
  double xn, yn;
  const bool xDecided = double_chains::StepX(x.AtRest(), y.AtRest(), params.b, params.c, xn);
  const bool yDecided = double_chains::StepY(params.a, x.AtRest(), yn);
  if (!(xDecided && yDecided)) [[unlikely]] return UndecidedOrbitStep(x, y, params);
  return {Real6Value::OfRest(xn), Real6Value::OfRest(yn)};
}
#else
inline OrbitPoint OrbitStep(Real6Value x, Real6Value y, const MapOperands& params) {
  return OrbitStepInExtended(x, y, params);
}
#endif

}  // namespace gyrel
