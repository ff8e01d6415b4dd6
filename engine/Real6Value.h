#pragma once
// A six-byte real as the engine's loops keep it: by its exact extended value.
//
// Storing a value in six bytes and reading it back gives
// FromReal6(ToReal6(e)); computing that in the FPU, without taking the value
// apart into bytes, keeps the orbit in registers from step to step. The
// bytes themselves are one call away.

#include "Real6.h"

namespace gyrel {

// FromReal6(ToReal6(e)), failing as ToReal6 does.
//
// Veltkamp's split, c = e * (2^24 + 1) and then c - (c - e), rounds e to
// 64 - 24 = 40 significant bits, to nearest; only a value exactly halfway
// between two neighbours (41 significant bits, the last one set) may go
// either way, and ToReal6 sends those away from zero. The split needs the
// FPU's nearest rounding with a 64-bit significand (X87Precision). Values
// near the ends of the range take the exact path through the bytes.
inline long double RoundedToReal6(long double e) {
  const long double magnitude = __builtin_fabsl(e);
  if (!(magnitude >= 0x1p-127L && magnitude < 0x1p126L)) [[unlikely]] return FromReal6(ToReal6(e));
  const long double split40 = e * 0x1.000001p24L;
  long double kept = split40 - (split40 - e);
  const long double rest = e - kept;  // exact
  // Halfway and kept towards zero: e has 41 significant bits (its 41-bit
  // split leaves nothing over) and rest lies on e's side of zero. Both are
  // folded into one comparison, so that one branch decides (differences
  // such as a - x are halfway often enough to matter): a nonzero leftover
  // of the 41-bit split is a multiple of e's last bit, above |e| * 2^-64,
  // and split40 is at least |e| * 2^24, so their product exceeds every
  // possible |rest * e| (at most |e|^2 * 2^-40).
  const long double split41 = e * 0x1.000002p23L;
  const long double over41 = split41 - (split41 - e) - e;
  if (rest * e > __builtin_fabsl(over41 * split40)) [[unlikely]] kept += 2 * rest;
  return kept;
}

class Real6Value {
 public:
  constexpr Real6Value() noexcept = default;  // zero
  constexpr explicit Real6Value(Real6 stored) noexcept : value_(FromReal6(stored)) {}

  // The value a store of e leaves; throws EOverflow where ToReal6 does.
  static Real6Value Stored(long double e) { return Real6Value(RoundedToReal6(e), Exact{}); }

  constexpr long double Value() const noexcept { return value_; }
  constexpr Real6 Bytes() const { return ToReal6(value_); }  // exact: nothing left to round

 private:
  struct Exact {};
  constexpr Real6Value(long double value, Exact) noexcept : value_(value) {}

  long double value_ = 0;
};

// +1 above zero, 0 at zero, -1 below; without branches, since the sign of
// an orbit coordinate is close to random.
constexpr int RealSign(Real6Value r) noexcept { return (r.Value() > 0) - (r.Value() < 0); }

}  // namespace gyrel
