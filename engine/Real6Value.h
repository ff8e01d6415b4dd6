#pragma once
// A six-byte real as the engine's loops keep it: by its exact extended value.
//
// Storing a value in six bytes and reading it back gives
// FromReal6(ToReal6(e)); computing that in the FPU, without taking the value
// apart into bytes, keeps the orbit in registers from step to step. The
// bytes themselves are one call away.

#include "Extended.h"

namespace gyrel {

class Real6Value {
 public:
  constexpr Real6Value() noexcept = default;  // zero
  constexpr explicit Real6Value(Real6 stored) noexcept : value_(FromReal6(stored)) {}

  // The value a store of e leaves; throws EOverflow where ToReal6 does.
  static Real6Value Stored(Extended e) { return Real6Value(RoundedToReal6(e), Exact{}); }

  constexpr Extended Value() const noexcept { return value_; }
  constexpr Real6 Bytes() const { return ToReal6(value_); }  // exact: nothing left to round

 private:
  struct Exact {};
  constexpr Real6Value(Extended value, Exact) noexcept : value_(value) {}

  Extended value_ = 0;
};

// +1 above zero, 0 at zero, -1 below; without branches, since the sign of
// an orbit coordinate is close to random.
constexpr int RealSign(Real6Value r) noexcept { return (r.Value() > 0) - (r.Value() < 0); }

}  // namespace gyrel
