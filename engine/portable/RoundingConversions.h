#pragma once
// Extended values into six-byte reals and 32-bit integers, rounded as the
// x87 build rounds them. Part of PortableExtended.h.

#include "Internals.h"

namespace gyrel {
namespace portable_detail {

// The 40 significant bits a six-byte real keeps, rounded as ToReal6 does:
// add one at the 41st bit, ignore the rest (ties away from zero). The
// exponent comes back rebiased for six bytes; at most 0 means zero.
struct Real6Rounding {
  std::uint64_t significand;  // the 40 bits in place, the 24 below them zero
  std::int32_t real6Exponent;
};
constexpr Real6Rounding RoundToReal6Bits(PortableExtended e) {
  // Infinities and NaNs, and invalid operands, which the x87 build's store
  // meets as NaNs (checked below where the exponent is known).
  if (e.BiasedExponent() == extended_layout::kMaxExponent) ThrowOverflow();
  constexpr int kBelow = extended_layout::kBitsBelowReal6;
  constexpr std::uint64_t kKeptMask = ~((std::uint64_t{1} << kBelow) - 1);
  std::int32_t exponent = e.BiasedExponent() - extended_layout::kReal6Rebias;
  // Adding one at the 41st bit and dropping the bits below rounds the kept
  // 40 as ToReal6 does, without a branch on that bit.
  const std::uint64_t sum = e.Significand() + (std::uint64_t{1} << (kBelow - 1));
  std::uint64_t kept = sum & kKeptMask;
  if (sum < e.Significand()) [[unlikely]] {  // carried out of the top
    kept = extended_layout::kIntegerBit;
    ++exponent;
  }
  if (kept == 0 || exponent <= 0) [[unlikely]] {  // below 2^-128: zero, the sign dropped
    if (IsUnsupported(e)) ThrowOverflow();
    return {0, 0};
  }
  // A nonzero exponent here: without the integer bit, an invalid operand.
  if (exponent > real6_layout::kMaxExponent || !(e.Significand() & kIntegerBit)) ThrowOverflow();
  return {kept, exponent};
}

}  // namespace portable_detail

constexpr Real6 ToReal6(PortableExtended e) {
  using namespace real6_layout;
  const portable_detail::Real6Rounding rounded = portable_detail::RoundToReal6Bits(e);
  if (rounded.real6Exponent <= 0) return Real6{};
  const std::uint64_t fraction = (rounded.significand >> extended_layout::kBitsBelowReal6) & kFractionMask;
  return real6_detail::FromWord(static_cast<std::uint64_t>(rounded.real6Exponent) | fraction << kFractionShift |
                                (e.Negative() ? std::uint64_t{1} << kSignBit : 0));
}

// The six-byte rounding, packed as an extended value without the bytes.
constexpr PortableExtended RoundedToReal6(PortableExtended e) {
  const portable_detail::Real6Rounding rounded = portable_detail::RoundToReal6Bits(e);
  if (rounded.real6Exponent <= 0) return PortableExtended{};
  return PortableExtended::FromFields(
      static_cast<std::uint16_t>((rounded.real6Exponent + extended_layout::kReal6Rebias) |
                                 (e.Negative() ? extended_layout::kSignBit : 0)),
      rounded.significand);
}

constexpr std::int32_t RoundToInt(PortableExtended e) {
  const std::int32_t unbiased = e.BiasedExponent() - extended_layout::kExponentBias;
  if (unbiased > 31) ThrowInvalidOp();  // 2^32 and beyond, infinities and NaNs
  if (unbiased < 0) [[unlikely]] {      // below 1: zeros, subnormals, and 1/2 (to the even 0) up to 1
    if (portable_detail::IsUnsupported(e)) ThrowInvalidOp();
    const bool aboveHalf = unbiased == -1 && e.Significand() > extended_layout::kIntegerBit;
    return aboveHalf ? (e.Negative() ? -1 : 1) : 0;
  }
  if (!(e.Significand() & extended_layout::kIntegerBit)) [[unlikely]] ThrowInvalidOp();  // an invalid operand
  // The integer part, and the fraction moved to the top of a word.
  std::uint64_t magnitude = e.Significand() >> (63 - unbiased);
  const std::uint64_t fraction = e.Significand() << (unbiased + 1);
  magnitude += portable_detail::RoundingIncrement(magnitude, fraction);
  const std::uint64_t limit = (std::uint64_t{1} << 31) - (e.Negative() ? 0 : 1);
  if (magnitude > limit) ThrowInvalidOp();
  return static_cast<std::int32_t>(e.Negative() ? 0 - magnitude : magnitude);
}

}  // namespace gyrel
