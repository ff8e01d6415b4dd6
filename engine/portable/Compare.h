#pragma once
// The comparisons, exact: by sign, then by exponent and significand read
// as one 128-bit key. NaNs and invalid operands are unordered, a
// pseudo-denormal is the value it stands for. Part of PortableExtended.h.

#include <compare>

#include "Internals.h"

namespace gyrel {
namespace portable_detail {

// NaNs, invalid operands and pseudo-denormals, out of line.
std::partial_ordering CompareIrregular(PortableExtended a, PortableExtended b) noexcept;

}  // namespace portable_detail

constexpr bool operator==(PortableExtended a, PortableExtended b) noexcept {
  using namespace portable_detail;
  if (!IsPlainlyOrdered(a) || !IsPlainlyOrdered(b)) [[unlikely]] return CompareIrregular(a, b) == 0;
  if (a.IsZero() && b.IsZero()) return true;
  return a.significand_ == b.significand_ && a.signAndExponent_ == b.signAndExponent_;
}

constexpr std::partial_ordering operator<=>(PortableExtended a, PortableExtended b) noexcept {
  using namespace portable_detail;
  if (!IsPlainlyOrdered(a) || !IsPlainlyOrdered(b)) [[unlikely]] return CompareIrregular(a, b);
  const portable_detail::Wide keyA = portable_detail::Wide{a.BiasedExponent()} << 64 | a.Significand();
  const portable_detail::Wide keyB = portable_detail::Wide{b.BiasedExponent()} << 64 | b.Significand();
  if (a.Negative() != b.Negative()) {
    if ((keyA | keyB) == 0) return std::partial_ordering::equivalent;  // +0 and -0
    return a.Negative() ? std::partial_ordering::less : std::partial_ordering::greater;
  }
  return a.Negative() ? keyB <=> keyA : keyA <=> keyB;
}

}  // namespace gyrel
