#pragma once
// The comparisons, exact: by sign, then by exponent and significand read
// as one 128-bit key. Part of PortableExtended.h.

#include <compare>

#include "Internals.h"

namespace gyrel {

constexpr bool operator==(PortableExtended a, PortableExtended b) noexcept {
  if (a.IsNaN() || b.IsNaN()) return false;
  if (a.IsZero() && b.IsZero()) return true;
  return a.significand_ == b.significand_ && a.signAndExponent_ == b.signAndExponent_;
}

constexpr std::partial_ordering operator<=>(PortableExtended a, PortableExtended b) noexcept {
  if (a.IsNaN() || b.IsNaN()) [[unlikely]] return std::partial_ordering::unordered;
  const portable_detail::Wide keyA = portable_detail::Wide{a.BiasedExponent()} << 64 | a.Significand();
  const portable_detail::Wide keyB = portable_detail::Wide{b.BiasedExponent()} << 64 | b.Significand();
  if (a.Negative() != b.Negative()) {
    if ((keyA | keyB) == 0) return std::partial_ordering::equivalent;  // +0 and -0
    return a.Negative() ? std::partial_ordering::less : std::partial_ordering::greater;
  }
  return a.Negative() ? keyB <=> keyA : keyA <=> keyB;
}

}  // namespace gyrel
