#pragma once
// Six-byte reals: the storage type of every real the engine keeps, and the
// layout of the IEEE double that carries them between bytes and arithmetic.
// The arithmetic itself, and the roundings into and out of six bytes, are in
// Extended.h.

#include <array>
#include <bit>
#include <cstdint>
#include <limits>

#include "FloatFailures.h"

static_assert(std::numeric_limits<double>::is_iec559 && std::numeric_limits<double>::digits == 53);

namespace gyrel {

// Bit layout of a six-byte real, read as a 48-bit little-endian word:
//   bits 0..7   exponent, biased by 129; 0 means zero whatever follows
//   bits 8..46  39 fraction bits below an implicit leading one
//   bit  47     sign, 1 meaning negative
namespace real6_layout {
inline constexpr int kBytes = 6;
inline constexpr int kExponentBias = 129;
inline constexpr int kMaxExponent = 255;
inline constexpr int kFractionBits = 39;
inline constexpr int kFractionShift = 8;
inline constexpr int kSignBit = 47;
inline constexpr std::uint64_t kExponentMask = 0xFF;
inline constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << kFractionBits) - 1;
}  // namespace real6_layout

// Layout of an IEEE double, the carrier the conversions go through. Every
// six-byte real is exactly a double (40 significant bits, exponents -128..126),
// which keeps the conversions in registers instead of in memory.
namespace double_layout {
inline constexpr int kFractionBits = 52;
inline constexpr int kExponentBias = 1023;
inline constexpr std::uint64_t kExponentMask = 0x7FF;
inline constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << kFractionBits) - 1;
// The 13 fraction bits of a double below the 40 significant bits a six-byte
// real keeps, the highest of them being the 41st significant bit.
inline constexpr int kDroppedBits = kFractionBits - real6_layout::kFractionBits;
inline constexpr std::uint64_t kDroppedMask = (std::uint64_t{1} << kDroppedBits) - 1;
inline constexpr std::uint64_t kHalfBit = std::uint64_t{1} << (kDroppedBits - 1);
}  // namespace double_layout

inline constexpr int kExponentRebias = double_layout::kExponentBias - real6_layout::kExponentBias;

struct Real6 {
  std::array<std::uint8_t, real6_layout::kBytes> bytes{};

  friend constexpr bool operator==(const Real6&, const Real6&) = default;
};
static_assert(sizeof(Real6) == 6 && alignof(Real6) == 1, "Real6 is six packed bytes");

namespace real6_detail {

constexpr std::uint64_t ToWord(Real6 r) noexcept {
  return std::uint64_t{r.bytes[0]} | std::uint64_t{r.bytes[1]} << 8 | std::uint64_t{r.bytes[2]} << 16 |
         std::uint64_t{r.bytes[3]} << 24 | std::uint64_t{r.bytes[4]} << 32 | std::uint64_t{r.bytes[5]} << 40;
}

constexpr Real6 FromWord(std::uint64_t word) noexcept {
  Real6 r;
  for (int i = 0; i < real6_layout::kBytes; ++i) r.bytes[i] = static_cast<std::uint8_t>(word >> (8 * i));
  return r;
}

// Packs the bits of a double that already holds at most 40 significant bits.
constexpr Real6 PackRoundedDouble(std::uint64_t bits) {
  using namespace double_layout;
  const int exponent = static_cast<int>((bits >> kFractionBits) & kExponentMask) - kExponentRebias;
  if (exponent > real6_layout::kMaxExponent) ThrowOverflow();  // infinities and NaNs too
  if (exponent <= 0) return Real6{};                           // below 2^-128: zero, sign dropped
  const std::uint64_t fraction = (bits & kFractionMask) >> kDroppedBits;
  const std::uint64_t sign = bits >> 63;
  return FromWord(static_cast<std::uint64_t>(exponent) | fraction << real6_layout::kFractionShift |
                  sign << real6_layout::kSignBit);
}

}  // namespace real6_detail

// The value of a six-byte real, exactly, as a double. Exponent byte 0 is +0.
constexpr double DoubleOf(Real6 r) noexcept {
  using namespace real6_layout;
  const std::uint64_t word = real6_detail::ToWord(r);
  const std::uint64_t exponent = word & kExponentMask;
  std::uint64_t bits = (word >> kSignBit) << 63 |
                       (exponent + kExponentRebias) << double_layout::kFractionBits |
                       ((word >> kFractionShift) & kFractionMask) << double_layout::kDroppedBits;
  bits &= exponent == 0 ? 0 : ~std::uint64_t{0};  // exponent byte 0 reads as +0.0
  return std::bit_cast<double>(bits);
}

// The six bytes of a double that holds a six-byte real's value exactly
// (DoubleOf's).
constexpr Real6 Real6Of(double exact) { return real6_detail::PackRoundedDouble(std::bit_cast<std::uint64_t>(exact)); }

// +1 above zero, 0 at zero, -1 below: read off the exponent and sign bits.
constexpr int RealSign(Real6 r) noexcept {
  if (r.bytes[0] == 0) return 0;
  return (r.bytes[5] & 0x80) ? -1 : 1;
}

}  // namespace gyrel
