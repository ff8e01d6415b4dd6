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

#include <bit>
#include <compare>
#include <cstdint>
#include <utility>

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
  if (shift <= 0) return w;
  if (shift >= 128) return w != 0;
  return (w >> shift) | ((w << (128 - shift)) != 0);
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
  // The magnitude as one ordered number: exponent above significand.
  constexpr portable_detail::Wide MagnitudeKey() const noexcept {
    return portable_detail::Wide{BiasedExponent()} << 64 | significand_;
  }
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
  if (rest > kHalf || (rest == kHalf && (kept & 1))) {
    if (++kept == 0) {  // carried out of the top: 2^64 is 2^63 one exponent up
      kept = extended_layout::kIntegerBit;
      ++exponent;
    }
  }
  return PortableExtended::FromFields(
      static_cast<std::uint16_t>(exponent | (negative ? extended_layout::kSignBit : 0)), kept);
}

namespace portable_detail {

// |a| + |b| or |a| - |b| for finite nonzero operands, normalised, with
// a.exponent >= b.exponent. The significands are widened with 63 bits below
// them; the one bit over them holds the carry of a sum. Whatever the
// alignment shifts out of b is kept as a sticky bit, which suffices: a
// difference needs more than two bits of renormalisation only when b was
// shifted by at most one, that is exactly.
inline PortableExtended AddAligned(Unpacked a, Unpacked b, bool subtract) noexcept {
  const Wide wideA = Wide{a.significand} << 63;
  const Wide wideB = ShiftRightSticky(Wide{b.significand} << 63, a.exponent - b.exponent);
  bool negative = a.negative;
  Wide result;
  if (!subtract) {
    result = wideA + wideB;
  } else if (wideA >= wideB) {
    result = wideA - wideB;
    if (result == 0) return PortableExtended{};  // x - x is +0 when rounding to nearest
  } else {
    result = wideB - wideA;  // equal exponents, |b| > |a|
    negative = !negative;
  }
  const int shift = LeadingZeros(result);
  return RoundAndPack(negative, a.exponent + 1 - shift, result << shift);
}

constexpr Unpacked UnpackNormal(PortableExtended e) noexcept {
  return {e.Significand(), e.BiasedExponent(), e.Negative()};
}

}  // namespace portable_detail

namespace portable_detail {

inline PortableExtended AddNormal(Unpacked x, Unpacked y) noexcept {
  if (x.exponent < y.exponent) std::swap(x, y);
  return AddAligned(x, y, x.negative != y.negative);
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
RootAndRemainder SquareRoot(Wide radicand) noexcept;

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
  if (a.IsNaN() || b.IsNaN()) return std::partial_ordering::unordered;
  const portable_detail::Wide keyA = a.MagnitudeKey(), keyB = b.MagnitudeKey();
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
  std::uint64_t kept = e.Significand() & kKeptMask;
  if (e.Significand() & (std::uint64_t{1} << (kBelow - 1))) {
    kept += std::uint64_t{1} << kBelow;
    if (kept == 0) {  // carried out of the top
      kept = extended_layout::kIntegerBit;
      ++exponent;
    }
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
  if (unbiased < -1) return 0;          // below 1/2, zeros and subnormals
  if (unbiased == -1) return e.Significand() > extended_layout::kIntegerBit ? (e.Negative() ? -1 : 1) : 0;
  // The integer part and the fraction as the bits above and below the
  // binary point of the significand.
  const int fractionBits = 63 - unbiased;
  std::uint64_t magnitude = e.Significand() >> fractionBits;
  const std::uint64_t fraction = e.Significand() << (64 - fractionBits) >> (64 - fractionBits);
  const std::uint64_t half = std::uint64_t{1} << (fractionBits - 1);
  if (fraction > half || (fraction == half && (magnitude & 1))) ++magnitude;
  const std::uint64_t limit = e.Negative() ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1;
  if (magnitude > limit) ThrowInvalidOp();
  return static_cast<std::int32_t>(e.Negative() ? 0 - magnitude : magnitude);
}

}  // namespace gyrel
