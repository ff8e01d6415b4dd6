#pragma once
// What the operations of the portable arithmetic share: the 128-bit
// integers, a value taken apart, the one rounding to nearest-even and the
// packing after it, and the special results. Part of PortableExtended.h,
// which includes it after the type.

#ifndef GYREL_PORTABLE_EXTENDED_DEFINITIONS
#error "portable/Internals.h is part of PortableExtended.h: include that instead"
#endif

#include <bit>
#include <cstdint>

#include "Integer128.h"

namespace gyrel {
namespace portable_detail {

using namespace extended_layout;

// The 128-bit integers of GCC and Clang, named once (__extension__ keeps
// -Wpedantic quiet about them); on 32-bit targets, which have none, the
// same made of two 64-bit halves.
#ifdef __SIZEOF_INT128__
__extension__ typedef unsigned __int128 Wide;
__extension__ typedef __int128 SignedWide;
#else
using Wide = Unsigned128;
using SignedWide = Signed128;
#endif

constexpr std::uint64_t Low(Wide w) noexcept { return static_cast<std::uint64_t>(w); }
constexpr std::uint64_t High(Wide w) noexcept { return static_cast<std::uint64_t>(w >> 64); }

// w shifted right with every bit shifted out folded into bit 0 ("sticky"),
// so that a later rounding still sees whether anything was lost.
constexpr Wide ShiftRightSticky(Wide w, std::int32_t shift) noexcept {
  if (shift >= 128) [[unlikely]] return w != 0;
  if (shift <= 0) [[unlikely]] return w;
  return (w >> shift) | ((w & ((Wide{1} << shift) - 1)) != 0);
}

constexpr int LeadingZeros(Wide w) noexcept {
  return High(w) != 0 ? std::countl_zero(High(w)) : 64 + std::countl_zero(Low(w));
}

// A finite nonzero value taken apart: significand with its integer bit set,
// and the exponent as a biased int that may lie below 1 (a subnormal,
// normalised) or, before rounding, beyond the largest exponent.
struct Unpacked {
  std::uint64_t significand;
  std::int32_t exponent;
  bool negative;
};

// Whether an exponent is that of a finite, nonzero, not subnormal value.
constexpr bool IsNormal(std::uint16_t biasedExponent) noexcept {
  return static_cast<std::uint16_t>(biasedExponent - 1) < kMaxExponent - 1;
}

// An operand the x87 refuses as invalid: the integer bit clear under a
// nonzero exponent (portable/Layout.h).
constexpr bool IsUnsupported(PortableExtended e) noexcept {
  return e.BiasedExponent() != 0 && (e.Significand() & kIntegerBit) == 0;
}

// Finite, nonzero, not subnormal and well formed: the inline paths of the
// operations.
constexpr bool IsNormal(PortableExtended e) noexcept {
  return IsNormal(e.BiasedExponent()) && (e.Significand() & kIntegerBit);
}
constexpr bool BothNormal(PortableExtended a, PortableExtended b) noexcept {
  return IsNormal(a.BiasedExponent()) && IsNormal(b.BiasedExponent()) && (a.Significand() & b.Significand() & kIntegerBit);
}

// Well formed and not a NaN: a zero, subnormal, normal value or infinity,
// which the comparisons order by its fields alone.
constexpr bool IsPlainlyOrdered(PortableExtended e) noexcept {
  return ((e.Significand() & kIntegerBit) != 0) == (e.BiasedExponent() != 0) && !e.IsNaN();
}

constexpr Unpacked UnpackNormal(PortableExtended e) noexcept {
  return {e.Significand(), e.BiasedExponent(), e.Negative()};
}

// A finite nonzero value with a subnormal one normalised.
constexpr Unpacked Unpack(PortableExtended e) noexcept {
  if (e.BiasedExponent() != 0) return UnpackNormal(e);
  const int shift = std::countl_zero(e.Significand());
  return {e.Significand() << shift, 1 - shift, e.Negative()};
}

// Rounding to nearest, ties to even, the one rounding of the arithmetic:
// what to add to the bits kept for the 64 bits below them, read as a
// fraction of the last kept bit's unit (2^63 being the half). Up when above
// the half, or on it with an odd neighbour below; without a branch, since
// the bits below are as good as random.
constexpr std::uint64_t RoundingIncrement(std::uint64_t kept, std::uint64_t below) noexcept {
  constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
  return (below > kHalf) | ((below == kHalf) & kept);
}

// A significand rounded to its upper 64 bits, and the exponent, one higher
// where the rounding carried out of the top (2^64 is 2^63 one exponent up).
struct Rounded {
  std::uint64_t significand;
  std::int32_t exponent;
};
constexpr Rounded RoundToNearestEven(std::int32_t exponent, Wide significand) noexcept {
  std::uint64_t kept = High(significand);
  const std::uint64_t increment = RoundingIncrement(kept, Low(significand));
  kept += increment;
  if (kept < increment) [[unlikely]] return {kIntegerBit, exponent + 1};
  return {kept, exponent};
}

constexpr std::uint16_t SignOf(bool negative) noexcept { return negative ? kSignBit : 0; }

// The rounding and packing of results outside the normal range: an
// infinity, a subnormal or zero.
PortableExtended RoundAndPackOutOfRange(bool negative, std::int32_t exponent, Wide significand) noexcept;

// Rounds a significand given with its integer bit at bit 127 (the upper 64
// bits are kept, the lower 64 decide), then packs it with the exponent.
inline PortableExtended RoundAndPack(bool negative, std::int32_t exponent, Wide significand) noexcept {
  if (!(exponent >= 1 && exponent < kMaxExponent - 1)) [[unlikely]] {
    return RoundAndPackOutOfRange(negative, exponent, significand);
  }
  const Rounded rounded = RoundToNearestEven(exponent, significand);
  return PortableExtended::FromFields(static_cast<std::uint16_t>(rounded.exponent) | SignOf(negative),
                                      rounded.significand);
}

constexpr bool IsInfinity(PortableExtended e) noexcept { return e.BiasedExponent() == kMaxExponent && !e.IsNaN(); }
constexpr bool IsZero(PortableExtended e) noexcept { return (e.Significand() | e.BiasedExponent()) == 0; }

constexpr PortableExtended Infinity(bool negative) noexcept {
  return PortableExtended::FromFields(SignOf(negative) | kMaxExponent, kIntegerBit);
}
constexpr PortableExtended Zero(bool negative) noexcept { return PortableExtended::FromFields(SignOf(negative), 0); }
constexpr PortableExtended Indefinite() noexcept {
  return PortableExtended::FromFields(kIndefiniteSignAndExponent, kIndefiniteSignificand);
}
constexpr PortableExtended Quiet(PortableExtended nan) noexcept {
  return PortableExtended::FromFields(nan.SignAndExponent(), nan.Significand() | kQuietBit);
}

// A pseudo-denormal written as the x87 writes a result of its value, with
// exponent 1; any other value as it is.
constexpr PortableExtended Normalised(PortableExtended e) noexcept {
  if (e.BiasedExponent() != 0 || (e.Significand() & kIntegerBit) == 0) return e;
  return PortableExtended::FromFields(e.SignAndExponent() | 1, e.Significand());
}

// The x87's choice when an operand is a NaN: a quiet NaN before a
// signalling one, else the larger significand, made quiet.
PortableExtended PropagateNaN(PortableExtended a, PortableExtended b) noexcept;

}  // namespace portable_detail
}  // namespace gyrel
