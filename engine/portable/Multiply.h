#pragma once
// Multiplication: finite nonzero normal operands inline, the rest in
// Multiply.cpp. Part of PortableExtended.h.

#include "Internals.h"

namespace gyrel {
namespace portable_detail {

// The rare cases, out of line.
PortableExtended MultiplySpecial(PortableExtended a, PortableExtended b) noexcept;

// The product of the significands lies in [2^126, 2^128): normalised by at
// most one place, then rounded.
inline PortableExtended MultiplyUnpacked(Unpacked x, Unpacked y) noexcept {
  const Wide product = Wide{x.significand} * y.significand;
  const int shift = LeadingZeros(product);
  return RoundAndPack(x.negative != y.negative, x.exponent + y.exponent - kExponentBias + 1 - shift, product << shift);
}

}  // namespace portable_detail

inline PortableExtended operator*(PortableExtended a, PortableExtended b) noexcept {
  using namespace portable_detail;
  if (!BothNormal(a, b)) [[unlikely]] return MultiplySpecial(a, b);
  return MultiplyUnpacked(UnpackNormal(a), UnpackNormal(b));
}

}  // namespace gyrel
