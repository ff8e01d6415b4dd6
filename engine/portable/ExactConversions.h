/*
 * Each conversion moves the source's leading one up to bit 63, the explicit integer bit, and
 * rebiases the exponent to match. No rounding step is needed, since 64 significand bits and the
 * wider exponent range hold every source value. Sign and exponent share one word, so they are
 * combined by OR.
 */
#pragma once
// Integers, doubles and six-byte reals into extended values: every one of
// them is one exactly. Part of PortableExtended.h.

#include <bit>

#include "Internals.h"

namespace gyrel {

constexpr PortableExtended::PortableExtended(std::int64_t value) noexcept {
  if (value == 0) return;
  const bool negative = value < 0;
  // Negating in unsigned arithmetic keeps the lowest int64 defined: its magnitude is 2^63.
  const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  // Zero has left by now; its count of 64 would be an invalid shift. For 1 the shift is 63, giving
  // significand 2^63 and exponent 16383.
  const int shift = std::countl_zero(magnitude);
  significand_ = magnitude << shift;
  signAndExponent_ = static_cast<std::uint16_t>((extended_layout::kExponentBias + 63 - shift) |
                                                (negative ? extended_layout::kSignBit : 0));
}

constexpr PortableExtended::PortableExtended(double value) noexcept {
  using namespace double_layout;
  constexpr int kWiden = extended_layout::kSignificandBits - 1 - kFractionBits;  // 11
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  const std::uint16_t sign = (bits >> 63) ? extended_layout::kSignBit : 0;
  const int exponent = static_cast<int>((bits >> kFractionBits) & kExponentMask);
  const std::uint64_t fraction = bits & kFractionMask;
  // Set before the branches, which only OR an exponent in; a zero takes none of them and so keeps
  // its sign.
  signAndExponent_ = sign;
  if (exponent == static_cast<int>(kExponentMask)) {  // infinity or NaN; a NaN comes out quiet
    significand_ = extended_layout::kIntegerBit | fraction << kWiden | (fraction != 0 ? extended_layout::kQuietBit : 0);
    signAndExponent_ |= extended_layout::kMaxExponent;
  } else if (exponent != 0) {
    significand_ = extended_layout::kIntegerBit | fraction << kWiden;
    signAndExponent_ |= static_cast<std::uint16_t>(exponent - kExponentBias + extended_layout::kExponentBias);
  } else if (fraction != 0) {  // a subnormal double is a normal extended value
    // The smallest subnormal, fraction 1, shifts by 63 and gets exponent 15309, which is 16383 -
    // 1074.
    const int shift = std::countl_zero(fraction);
    significand_ = fraction << shift;
    // fraction * 2^(1 - bias - 52) = significand * 2^(exponent - extended bias - 63)
    signAndExponent_ |= static_cast<std::uint16_t>(extended_layout::kExponentBias + 63 - (kExponentBias - 1) -
                                                   kFractionBits - shift);
  }
}

constexpr PortableExtended PortableExtended::FromReal6(Real6 r) noexcept {
  using namespace real6_layout;
  const std::uint64_t word = real6_detail::ToWord(r);
  const std::uint64_t exponent = word & kExponentMask;
  // Exponent 0 means zero whatever the other bits hold, so a set sign bit is dropped.
  if (exponent == 0) return PortableExtended{};
  const std::uint64_t fraction = (word >> kFractionShift) & kFractionMask;
  // Here kSignBit is a bit position in the six-byte word, while the extended layout's is a mask.
  const std::uint16_t sign = (word >> kSignBit) & 1 ? extended_layout::kSignBit : 0;
  return FromFields(static_cast<std::uint16_t>(exponent + extended_layout::kReal6Rebias) | sign,
                    extended_layout::kIntegerBit | fraction << extended_layout::kBitsBelowReal6);
}

}  // namespace gyrel
