#pragma once
// A six-byte real as the engine's loops keep it: by its exact value.
//
// Storing a value in six bytes and reading it back gives
// FromReal6(ToReal6(e)); computing that in the FPU, without taking the value
// apart into bytes, keeps the orbit in registers from step to step. The
// bytes themselves are one call away. A build that decides its hot chains
// in doubles (DoubleChains.h) keeps the double of the value, which they
// compute with; one that steps in the x87 alone keeps the extended value,
// which its registers hold.

#include "DoubleChains.h"
#include "Extended.h"

namespace gyrel {

class Real6Value {
 public:
  constexpr Real6Value() noexcept = default;  // zero
  constexpr explicit Real6Value(Real6 stored) noexcept : value_(Kept(stored)) {}

  // The value a store of e leaves; throws EOverflow where ToReal6 does.
  static Real6Value Stored(Extended e) { return Real6Value(KeptStore(e), Exact{}); }
  // A value at rest (AtRest), which is a six-byte real's already.
  static constexpr Real6Value OfRest(Real6AtRest rest) noexcept { return Real6Value(rest, Exact{}); }

  constexpr Extended Value() const noexcept { return Extended(value_); }
  constexpr Real6AtRest AtRest() const noexcept { return static_cast<Real6AtRest>(value_); }
  constexpr Real6 Bytes() const { return BytesOf(value_); }  // exact: nothing left to round

 private:
#ifdef GYREL_DOUBLE_CHAINS
  using KeptValue = double;
  static constexpr KeptValue Kept(Real6 stored) noexcept { return DoubleOf(stored); }
  static KeptValue KeptStore(Extended e) { return DoubleOf(ToReal6(e)); }
  static constexpr Real6 BytesOf(KeptValue value) { return Real6Of(value); }
#else
  using KeptValue = Extended;
  static constexpr KeptValue Kept(Real6 stored) noexcept { return FromReal6(stored); }
  static KeptValue KeptStore(Extended e) { return RoundedToReal6(e); }
  static constexpr Real6 BytesOf(KeptValue value) { return ToReal6(value); }
#endif
  struct Exact {};
  constexpr Real6Value(KeptValue value, Exact) noexcept : value_(value) {}

  KeptValue value_ = 0;
};

// +1 above zero, 0 at zero, -1 below; without branches, since the sign of
// an orbit coordinate is close to random.
constexpr int RealSign(Real6Value r) noexcept { return (r.Value() > 0) - (r.Value() < 0); }

}  // namespace gyrel
