#pragma once
// The x87's 80-bit extended arithmetic in plain integer C++, for machines
// whose long double is something else: the same bits as the x87 gives with
// its precision set to 64 bits, rounding to nearest-even and every exception
// masked, for + - * /, the square root, comparisons and the conversions the
// engine uses.
//
// Finite nonzero operands of normal size take the inline paths below; zeros,
// subnormals, infinities and NaNs go through PortableExtended.cpp, which
// follows the x87 there too (masked responses: an infinity on overflow, a
// subnormal or zero on underflow, the "real indefinite" NaN for an invalid
// operation).

#include <array>
#include <bit>
#include <compare>
#include <cstdint>

#include "FloatFailures.h"
#include "Real6.h"

#if !defined(__SIZEOF_INT128__)
#error "PortableExtended needs a compiler with unsigned __int128 (GCC or Clang on a 64-bit target)."
#endif

namespace gyrel {

// Bit layout of an x87 extended value, as it lies in memory:
//   bits 0..63   significand, with an explicit integer bit at 63
//   bits 64..78  exponent, biased by 16383; 0 for zeros and subnormals,
//                all ones for infinities (significand 2^63) and NaNs
//   bit  79      sign, 1 meaning negative
namespace extended_layout {
inline constexpr int kSignificandBits = 64;
inline constexpr int kExponentBias = 16383;
inline constexpr std::uint16_t kMaxExponent = 0x7FFF;  // infinities and NaNs
inline constexpr std::uint16_t kSignBit = 0x8000;      // in the sign-and-exponent word
inline constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
inline constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;  // set in every NaN the x87 makes
// The "real indefinite" NaN an invalid operation gives: negative, quiet.
inline constexpr std::uint16_t kIndefiniteSignAndExponent = kSignBit | kMaxExponent;
inline constexpr std::uint64_t kIndefiniteSignificand = kIntegerBit | kQuietBit;
// A six-byte real keeps the integer bit and the next 39: 40 of the 64.
inline constexpr int kBitsBelowReal6 = kSignificandBits - 1 - real6_layout::kFractionBits;
inline constexpr int kReal6Rebias = kExponentBias - real6_layout::kExponentBias;
}  // namespace extended_layout

class PortableExtended;

namespace portable_detail {

// The 128-bit integers of GCC and Clang, named once (__extension__ keeps
// -Wpedantic quiet about them).
__extension__ typedef unsigned __int128 Wide;
__extension__ typedef __int128 SignedWide;

// A finite nonzero value taken apart: significand with its integer bit set,
// and the exponent as a biased int that may lie below 1 (a subnormal,
// normalised) or, before rounding, beyond the largest exponent.
struct Unpacked {
  std::uint64_t significand;
  std::int32_t exponent;
  bool negative;
};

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

}  // namespace portable_detail

class PortableExtended {
 public:
  constexpr PortableExtended() noexcept = default;  // +0

  // Exact, as the x87's integer and double loads are.
  constexpr PortableExtended(std::int32_t value) noexcept : PortableExtended(std::int64_t{value}) {}
  constexpr PortableExtended(std::int64_t value) noexcept;
  constexpr PortableExtended(double value) noexcept;
  // A long double is the x87's format only on x86; nothing portable takes one.
  PortableExtended(long double) = delete;

  // The value with these fields of the layout above, taken as they are.
  static constexpr PortableExtended FromFields(std::uint16_t signAndExponent, std::uint64_t significand) noexcept {
    PortableExtended e;
    e.significand_ = significand;
    e.signAndExponent_ = signAndExponent;
    return e;
  }
  constexpr std::uint64_t Significand() const noexcept { return significand_; }
  constexpr std::uint16_t SignAndExponent() const noexcept { return signAndExponent_; }
  constexpr std::uint16_t BiasedExponent() const noexcept { return signAndExponent_ & extended_layout::kMaxExponent; }
  constexpr bool Negative() const noexcept { return (signAndExponent_ & extended_layout::kSignBit) != 0; }
  constexpr bool IsNaN() const noexcept {
    return BiasedExponent() == extended_layout::kMaxExponent && (significand_ << 1) != 0;
  }

  // Exact: every six-byte real is an extended value. Exponent byte 0 is +0.
  static constexpr PortableExtended FromReal6(Real6 r) noexcept;

  friend constexpr PortableExtended operator-(PortableExtended e) noexcept {
    e.signAndExponent_ ^= extended_layout::kSignBit;
    return e;
  }
  friend PortableExtended operator+(PortableExtended a, PortableExtended b) noexcept;
  friend PortableExtended operator-(PortableExtended a, PortableExtended b) noexcept;
  friend PortableExtended operator*(PortableExtended a, PortableExtended b) noexcept;
  friend PortableExtended operator/(PortableExtended a, PortableExtended b) noexcept;
  PortableExtended& operator+=(PortableExtended b) noexcept { return *this = *this + b; }
  PortableExtended& operator-=(PortableExtended b) noexcept { return *this = *this - b; }
  PortableExtended& operator*=(PortableExtended b) noexcept { return *this = *this * b; }
  PortableExtended& operator/=(PortableExtended b) noexcept { return *this = *this / b; }

  // Exact comparisons; +0 equals -0 and a NaN is unordered with everything.
  friend constexpr bool operator==(PortableExtended a, PortableExtended b) noexcept;
  friend constexpr std::partial_ordering operator<=>(PortableExtended a, PortableExtended b) noexcept;

 private:
  constexpr bool IsZero() const noexcept { return (significand_ | BiasedExponent()) == 0; }

  std::uint64_t significand_ = 0;
  std::uint16_t signAndExponent_ = 0;
};

namespace portable_detail {

// Whether a value is finite, nonzero and not subnormal: the inline paths.
constexpr bool IsNormal(std::uint16_t biasedExponent) noexcept {
  return static_cast<std::uint16_t>(biasedExponent - 1) < extended_layout::kMaxExponent - 1;
}

// The rare cases of every operation, out of line.
PortableExtended AddSpecial(PortableExtended a, PortableExtended b) noexcept;
PortableExtended SubtractSpecial(PortableExtended a, PortableExtended b) noexcept;
PortableExtended MultiplySpecial(PortableExtended a, PortableExtended b) noexcept;
PortableExtended SqrtSpecial(PortableExtended e) noexcept;
PortableExtended RoundAndPackSpecial(bool negative, std::int32_t exponent, Wide significand) noexcept;

}  // namespace portable_detail

// Rounds a significand given with its integer bit at bit 127 (the upper 64
// bits are kept, the lower 64 decide) to nearest-even, then packs it with the
// exponent. Out of the normal range: an infinity, a subnormal or zero.
inline PortableExtended RoundAndPack(bool negative, std::int32_t exponent, portable_detail::Wide significand) noexcept {
  using namespace portable_detail;
  constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
  if (!(exponent >= 1 && exponent < extended_layout::kMaxExponent - 1)) [[unlikely]] {
    return RoundAndPackSpecial(negative, exponent, significand);
  }
  std::uint64_t kept = High(significand);
  const std::uint64_t rest = Low(significand);
  // Up when above the half, or on it with an odd neighbour below: without
  // a branch, since the bits below are as good as random.
  kept += (rest > kHalf) | ((rest == kHalf) & kept);
  if (kept == 0) [[unlikely]] {  // carried out of the top: 2^64 is 2^63 one exponent up
    kept = extended_layout::kIntegerBit;
    ++exponent;
  }
  return PortableExtended::FromFields(
      static_cast<std::uint16_t>(exponent | (negative ? extended_layout::kSignBit : 0)), kept);
}

namespace portable_detail {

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

constexpr Unpacked UnpackNormal(PortableExtended e) noexcept {
  return {e.Significand(), e.BiasedExponent(), e.Negative()};
}

}  // namespace portable_detail

namespace portable_detail {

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
  if (!IsNormal(a.BiasedExponent()) || !IsNormal(b.BiasedExponent())) [[unlikely]] return AddSpecial(a, b);
  return AddNormal(UnpackNormal(a), UnpackNormal(b));
}

// a + -b, except that a NaN keeps its sign.
inline PortableExtended operator-(PortableExtended a, PortableExtended b) noexcept {
  using namespace portable_detail;
  if (!IsNormal(a.BiasedExponent()) || !IsNormal(b.BiasedExponent())) [[unlikely]] return SubtractSpecial(a, b);
  return AddNormal(UnpackNormal(a), UnpackNormal(-b));
}

inline PortableExtended operator*(PortableExtended a, PortableExtended b) noexcept {
  using namespace portable_detail;
  if (!IsNormal(a.BiasedExponent()) || !IsNormal(b.BiasedExponent())) [[unlikely]] return MultiplySpecial(a, b);
  const Wide product = Wide{a.Significand()} * b.Significand();  // in [2^126, 2^128)
  const int shift = LeadingZeros(product);
  return RoundAndPack(a.Negative() != b.Negative(),
                      a.BiasedExponent() + b.BiasedExponent() - extended_layout::kExponentBias + 1 - shift,
                      product << shift);
}

namespace portable_detail {

// floor(sqrt(radicand)) for a radicand in [2^126, 2^128), with the
// remainder radicand - root^2.
struct RootAndRemainder {
  std::uint64_t root;
  Wide remainder;
};

// floor(sqrt(v)), one bit at a time: for the tables below only.
constexpr Wide IntegerSqrt(Wide v) {
  Wide root = 0;
  for (Wide bit = Wide{1} << 126; bit != 0; bit >>= 2) {
    if (v >= root + bit) {
      v -= root + bit;
      root = (root >> 1) + bit;
    } else {
      root >>= 1;
    }
  }
  return root;
}

// Starting values for the reciprocal square root y = 1/sqrt(x) of
// x = m / 2^64, m in [2^62, 2^64), in 384 intervals indexed by the top 9
// bits of m: y and its slope at the middle of each, both times 2^62, so
// that the tangent there is within 2^-16 of y. Made where the program is
// built.
struct RecipSqrtSeed {
  std::uint64_t value;  // 2^62 / sqrt(mid)
  std::uint64_t slope;  // 2^62 / (2 mid^1.5), minus the slope
};
inline constexpr int kSeedIndexShift = 55;
inline constexpr int kFirstSeed = 128;  // m >= 2^62
inline constexpr int kSeeds = 512 - kFirstSeed;
inline constexpr std::array<RecipSqrtSeed, kSeeds> kRecipSqrtSeeds = [] {
  std::array<RecipSqrtSeed, kSeeds> seeds{};
  for (int i = kFirstSeed; i < 512; ++i) {
    const Wide twiceMid = static_cast<Wide>(2 * i + 1);  // mid = (2i + 1) / 1024
    seeds[i - kFirstSeed].value = static_cast<std::uint64_t>(IntegerSqrt((Wide{1} << 126) / twiceMid) << 4);
    seeds[i - kFirstSeed].slope =
        static_cast<std::uint64_t>((Wide{1} << 96) / IntegerSqrt(twiceMid * twiceMid * twiceMid << 40));
  }
  return seeds;
}();

// Newton's iteration for y = 1/sqrt(x), y' = y (3 - x y^2) / 2, which needs
// no division, doubles the correct bits: one step from the tangent gives
// about 32. Then root = x y * 2^64 and one Newton step for the root itself,
// root + (radicand - root^2) y / 2^65, gives nearly all 64; the last unit
// or few are settled exactly against the remainder.
inline RootAndRemainder SquareRoot(Wide radicand) noexcept {
  const std::uint64_t m = High(radicand);
  const std::uint64_t index = m >> kSeedIndexShift;
  const RecipSqrtSeed& seed = kRecipSqrtSeeds[index - kFirstSeed];
  const auto fromMiddle = static_cast<std::int64_t>(m - ((2 * index + 1) << (kSeedIndexShift - 1)));
  std::uint64_t y = seed.value - static_cast<std::uint64_t>(static_cast<SignedWide>(seed.slope) * fromMiddle >> 64);
  const std::uint64_t ySquared = High(Wide{y} * y);                  // y^2 * 2^60
  const std::uint64_t xySquared = High(Wide{m} * ySquared);          // x y^2 * 2^60
  const std::uint64_t factor = (std::uint64_t{3} << 60) - xySquared;  // (3 - x y^2) * 2^60
  y = High(Wide{y} * factor) << 3;                                    // y * 2^62
  std::uint64_t root = High(Wide{m} * y) << 2;
  // The error is within about 2^98 either way: scaled by 2^-36 its
  // magnitude fits 64 bits, so that one 64 x 64 product makes the step.
  const SignedWide error = static_cast<SignedWide>(radicand - Wide{root} * root);
  const std::uint64_t scaledError = static_cast<std::uint64_t>((error < 0 ? -error : error) >> 36);
  const std::uint64_t step = static_cast<std::uint64_t>((Wide{scaledError} * y) >> 91);
  root = error < 0 ? root - step : root + step;
  if (root < extended_layout::kIntegerBit) root = extended_layout::kIntegerBit;  // the root of a radicand >= 2^126 is at least 2^63
  while (Wide{root} * root > radicand) --root;
  Wide remainder = radicand - Wide{root} * root;
  while (remainder > Wide{root} << 1) {  // (root + 1)^2 <= radicand
    remainder -= (Wide{root} << 1) + 1;
    ++root;
  }
  return {root, remainder};
}


// The square root of a positive finite nonzero value, correctly rounded. A
// square root is never halfway between two neighbours, so the remainder
// only has to say on which side of the midpoint root + 1/2 it lies.
inline PortableExtended SqrtUnpacked(Unpacked e) noexcept {
  // e = significand * 2^(unbiased - 63); scale the significand by 2^63 or
  // 2^64, whichever leaves an even power of two to halve.
  const std::int32_t unbiased = e.exponent - extended_layout::kExponentBias;
  const int odd = unbiased & 1;
  const RootAndRemainder r = SquareRoot(Wide{e.significand} << (63 + odd));
  const std::int32_t exponent = extended_layout::kExponentBias + (unbiased - odd) / 2;
  std::uint64_t root = r.root;
  std::int32_t rounded = exponent;
  if (r.remainder > root) {  // radicand >= root^2 + root + 1 > (root + 1/2)^2
    if (++root == 0) {
      root = extended_layout::kIntegerBit;
      ++rounded;
    }
  }
  return PortableExtended::FromFields(static_cast<std::uint16_t>(rounded), root);
}

}  // namespace portable_detail

// Correctly rounded; a negative operand gives the invalid operation's NaN.
inline PortableExtended Sqrt(PortableExtended e) noexcept {
  using namespace portable_detail;
  if (!IsNormal(e.BiasedExponent()) || e.Negative()) [[unlikely]] return SqrtSpecial(e);
  return SqrtUnpacked(UnpackNormal(e));
}

constexpr PortableExtended Abs(PortableExtended e) noexcept {
  return PortableExtended::FromFields(e.SignAndExponent() & extended_layout::kMaxExponent, e.Significand());
}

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

constexpr PortableExtended::PortableExtended(std::int64_t value) noexcept {
  if (value == 0) return;
  const bool negative = value < 0;
  const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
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
  signAndExponent_ = sign;
  if (exponent == static_cast<int>(kExponentMask)) {  // infinity or NaN; a NaN comes out quiet
    significand_ = extended_layout::kIntegerBit | fraction << kWiden | (fraction != 0 ? extended_layout::kQuietBit : 0);
    signAndExponent_ |= extended_layout::kMaxExponent;
  } else if (exponent != 0) {
    significand_ = extended_layout::kIntegerBit | fraction << kWiden;
    signAndExponent_ |= static_cast<std::uint16_t>(exponent - kExponentBias + extended_layout::kExponentBias);
  } else if (fraction != 0) {  // a subnormal double is a normal extended value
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
  if (exponent == 0) return PortableExtended{};
  const std::uint64_t fraction = (word >> kFractionShift) & kFractionMask;
  const std::uint16_t sign = (word >> kSignBit) & 1 ? extended_layout::kSignBit : 0;
  return FromFields(static_cast<std::uint16_t>(exponent + extended_layout::kReal6Rebias) | sign,
                    extended_layout::kIntegerBit | fraction << extended_layout::kBitsBelowReal6);
}

namespace portable_detail {

// The 40 significant bits a six-byte real keeps, rounded as ToReal6 does:
// add one at the 41st bit, ignore the rest (ties away from zero). The
// exponent comes back rebiased for six bytes; at most 0 means zero.
struct Real6Rounding {
  std::uint64_t significand;  // the 40 bits in place, the 24 below them zero
  std::int32_t real6Exponent;
};
constexpr Real6Rounding RoundToReal6Bits(PortableExtended e) {
  if (e.BiasedExponent() == extended_layout::kMaxExponent) ThrowOverflow();  // infinities and NaNs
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
  if (kept == 0 || exponent <= 0) return {0, 0};  // below 2^-128: zero, the sign dropped
  if (exponent > real6_layout::kMaxExponent) ThrowOverflow();
  return {kept, exponent};
}

}  // namespace portable_detail

// Rounds into six bytes: the magnitude to 40 significant bits, ties away
// from zero. Throws EOverflow at 2^127 and beyond, for infinities and NaNs;
// a result below 2^-128 is zero.
constexpr Real6 ToReal6(PortableExtended e) {
  using namespace real6_layout;
  const portable_detail::Real6Rounding rounded = portable_detail::RoundToReal6Bits(e);
  if (rounded.real6Exponent <= 0) return Real6{};
  const std::uint64_t fraction = (rounded.significand >> extended_layout::kBitsBelowReal6) & kFractionMask;
  return real6_detail::FromWord(static_cast<std::uint64_t>(rounded.real6Exponent) | fraction << kFractionShift |
                                (e.Negative() ? std::uint64_t{1} << kSignBit : 0));
}

// FromReal6(ToReal6(e)), failing as ToReal6 does, without the bytes.
constexpr PortableExtended RoundedToReal6(PortableExtended e) {
  const portable_detail::Real6Rounding rounded = portable_detail::RoundToReal6Bits(e);
  if (rounded.real6Exponent <= 0) return PortableExtended{};
  return PortableExtended::FromFields(
      static_cast<std::uint16_t>((rounded.real6Exponent + extended_layout::kReal6Rebias) |
                                 (e.Negative() ? extended_layout::kSignBit : 0)),
      rounded.significand);
}

// Nearest integer, ties to even; throws EInvalidOp when that lies outside
// the 32-bit range, and for NaNs.
constexpr std::int32_t RoundToInt(PortableExtended e) {
  const std::int32_t unbiased = e.BiasedExponent() - extended_layout::kExponentBias;
  if (unbiased > 31) ThrowInvalidOp();  // 2^32 and beyond, infinities and NaNs
  if (unbiased < 0) [[unlikely]] {      // below 1: zeros, subnormals, and 1/2 (to the even 0) up to 1
    const bool aboveHalf = unbiased == -1 && e.Significand() > extended_layout::kIntegerBit;
    return aboveHalf ? (e.Negative() ? -1 : 1) : 0;
  }
  // The integer part, and the fraction moved to the top of a word.
  std::uint64_t magnitude = e.Significand() >> (63 - unbiased);
  const std::uint64_t fraction = e.Significand() << (unbiased + 1);
  constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
  magnitude += (fraction > kHalf) | ((fraction == kHalf) & magnitude);  // to nearest, ties to even
  const std::uint64_t limit = (std::uint64_t{1} << 31) - (e.Negative() ? 0 : 1);
  if (magnitude > limit) ThrowInvalidOp();
  return static_cast<std::int32_t>(e.Negative() ? 0 - magnitude : magnitude);
}

}  // namespace gyrel
