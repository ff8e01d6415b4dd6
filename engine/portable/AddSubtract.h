#pragma once
// Addition and subtraction: finite nonzero normal operands inline, the
// rest in AddSubtract.cpp. Part of PortableExtended.h.

#include "Internals.h"

namespace gyrel {
namespace portable_detail {

// The rare cases, out of line.
PortableExtended AddSpecial(PortableExtended a, PortableExtended b) noexcept;
PortableExtended SubtractSpecial(PortableExtended a, PortableExtended b) noexcept;

// |a| + |b| or |a| - |b| for finite nonzero operands, normalised, with
// a.exponent >= b.exponent, for any distance between the exponents. The
// significands are widened with 63 bits below them; the one bit over them
// holds the carry of a sum. Whatever the alignment shifts out of b is kept
// as a sticky bit, which suffices: a difference needs more than two bits of
// renormalisation only when b was shifted by at most one, that is exactly.
inline PortableExtended AddDistant(Unpacked a, Unpacked b, bool subtract) noexcept {
  const Wide wideA = Wide{a.significand} << 63;
  const Wide wideB = ShiftRightSticky(Wide{b.significand} << 63, a.exponent - b.exponent);
  const bool bLarger = wideB > wideA;  // only with equal exponents
  const Wide difference = bLarger ? wideB - wideA : wideA - wideB;
  const Wide result = subtract ? difference : wideA + wideB;
  const bool negative = a.negative != (subtract && bLarger);
  if (result == 0) [[unlikely]] return PortableExtended{};  // x - x is +0 when rounding to nearest
  const int shift = LeadingZeros(result);
  return RoundAndPack(negative, a.exponent + 1 - shift, result << shift);
}

// The same for exponents less than 64 apart, the engine's usual case, in
// 64-bit pieces: b moved right by the distance fits 128 bits exactly, its
// upper half under a's significand.
inline PortableExtended AddAligned(Unpacked a, Unpacked b, bool subtract) noexcept {
  const std::int32_t distance = a.exponent - b.exponent;
  if (distance >= 64) [[unlikely]] return AddDistant(a, b, subtract);
  const std::uint64_t bHigh = b.significand >> distance;
  const std::uint64_t bLow = (b.significand << 1) << (63 - distance);  // 0 for distance 0
  if (!subtract) {
    // 65 bits over bLow; a carry moves everything down one place, the bit
    // shifted out kept as sticky.
    const Wide highSum = Wide{a.significand} + bHigh;
    const std::uint64_t carry = High(highSum);
    const Wide sum = (Wide{Low(highSum)} << 64 | bLow) >> carry | Wide{carry} << 127 | (bLow & carry);
    return RoundAndPack(a.negative, a.exponent + static_cast<std::int32_t>(carry), sum);
  }
  // Exact, then normalised.
  const Wide wideA = Wide{a.significand} << 64, wideB = Wide{bHigh} << 64 | bLow;
  const bool bLarger = wideB > wideA;  // only at distance 0
  const Wide difference = bLarger ? wideB - wideA : wideA - wideB;
  if (difference == 0) [[unlikely]] return PortableExtended{};  // x - x is +0 when rounding to nearest
  const int shift = LeadingZeros(difference);
  return RoundAndPack(a.negative != bLarger, a.exponent - shift, difference << shift);
}

inline PortableExtended AddNormal(Unpacked x, Unpacked y) noexcept {
  const bool swap = x.exponent < y.exponent;
  const Unpacked larger{swap ? y.significand : x.significand, swap ? y.exponent : x.exponent,
                        swap ? y.negative : x.negative};
  const Unpacked smaller{swap ? x.significand : y.significand, swap ? x.exponent : y.exponent,
                         swap ? x.negative : y.negative};
  return AddAligned(larger, smaller, x.negative != y.negative);
}

}  // namespace portable_detail

inline PortableExtended operator+(PortableExtended a, PortableExtended b) noexcept {
  using namespace portable_detail;
  if (!BothNormal(a, b)) [[unlikely]] return AddSpecial(a, b);
  return AddNormal(UnpackNormal(a), UnpackNormal(b));
}

// a + -b, except that a NaN keeps its sign.
inline PortableExtended operator-(PortableExtended a, PortableExtended b) noexcept {
  using namespace portable_detail;
  if (!BothNormal(a, b)) [[unlikely]] return SubtractSpecial(a, b);
  return AddNormal(UnpackNormal(a), UnpackNormal(-b));
}

}  // namespace gyrel
