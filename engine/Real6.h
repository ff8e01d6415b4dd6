#pragma once
// Six-byte reals: the storage type of every real the engine keeps.
//
// All arithmetic runs in x87 extended precision (long double); a value is
// rounded to six bytes only when it is stored. The map is chaotic, so these
// roundings decide which orbit is drawn and must be followed exactly.

#include <array>
#include <bit>
#include <cstdint>
#include <limits>

#include "FloatFailures.h"

#ifdef __FAST_MATH__
#error "Gyrel's engine must not be built with -ffast-math: it relies on exact IEEE rounding."
#endif
#if !(defined(__x86_64__) || defined(__i386__))
#error "Gyrel's engine needs the x87 80-bit extended format of x86 processors."
#endif
static_assert(std::numeric_limits<long double>::digits == 64,
              "long double must be the x87 format with a 64-bit significand");
static_assert(std::numeric_limits<double>::is_iec559 && std::numeric_limits<double>::digits == 53);
static_assert(std::endian::native == std::endian::little);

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

// Exact: every six-byte real is an extended value.
constexpr long double FromReal6(Real6 r) noexcept {
  using namespace real6_layout;
  const std::uint64_t word = real6_detail::ToWord(r);
  const std::uint64_t exponent = word & kExponentMask;
  std::uint64_t bits = (word >> kSignBit) << 63 |
                       (exponent + kExponentRebias) << double_layout::kFractionBits |
                       ((word >> kFractionShift) & kFractionMask) << double_layout::kDroppedBits;
  bits &= exponent == 0 ? 0 : ~std::uint64_t{0};  // exponent byte 0 reads as +0.0
  return std::bit_cast<double>(bits);
}

// Rounds the magnitude to 40 significant bits, ties away from zero (add one
// at the 41st bit, ignore the rest). Throws EOverflow at 2^127 and beyond;
// a result below 2^-128 is zero.
//
// The extended value is first rounded to a double (nearest-even, 53 bits),
// whose bits then take the 41st-bit rounding. That equals rounding the
// extended value directly except when the double lands exactly on a halfway
// point: then the part the double dropped says whether the extended value
// was below it in magnitude, and the result is truncated instead.
constexpr Real6 ToReal6(long double e) {
  using namespace double_layout;
  const double d = static_cast<double>(e);
  std::uint64_t bits = std::bit_cast<std::uint64_t>(d);
  if ((bits & kDroppedMask) == kHalfBit) [[unlikely]] {
    const long double dropped = e - static_cast<long double>(d);
    if (dropped != 0 && (dropped < 0) != (d < 0)) return real6_detail::PackRoundedDouble(bits & ~kDroppedMask);
  }
  bits = (bits + kHalfBit) & ~kDroppedMask;  // a carry moves into the exponent by itself
  return real6_detail::PackRoundedDouble(bits);
}

// The layout, checked where the program is built: 1.5 is 2^0 * (1 + 1/2).
static_assert(ToReal6(1.5L).bytes == std::array<std::uint8_t, 6>{0x81, 0x00, 0x00, 0x00, 0x00, 0x40});
static_assert(ToReal6(-1e38L).bytes == std::array<std::uint8_t, 6>{0xFF, 0xB5, 0x50, 0x99, 0x76, 0x96});
static_assert(FromReal6(Real6{{0x80, 0x00, 0x00, 0x00, 0x00, 0x00}}) == 0.5L);

// +1 above zero, 0 at zero, -1 below: read off the exponent and sign bits.
constexpr int RealSign(Real6 r) noexcept {
  if (r.bytes[0] == 0) return 0;
  return (r.bytes[5] & 0x80) ? -1 : 1;
}

// Nearest integer, ties to even; throws EInvalidOp outside the 32-bit range.
// Adding and removing 1.5 * 2^63 makes the FPU's own nearest-even rounding
// drop the fraction, which needs no change of the rounding mode.
inline std::int32_t RoundToInt(long double e) {
  constexpr long double kShift = 0x1.8p63L;
  if (!(e > -0x1p62L && e < 0x1p62L)) ThrowInvalidOp();  // NaN included
  const long double rounded = (e + kShift) - kShift;
  if (rounded < -0x1p31L || rounded > 0x1p31L - 1) ThrowInvalidOp();
  return static_cast<std::int32_t>(rounded);
}

}  // namespace gyrel
