#pragma once
// 128-bit integers out of two 64-bit halves, for compilers without
// __int128 (GCC and Clang on 32-bit targets): what the portable arithmetic
// does with __int128 elsewhere, wrapping modulo 2^128 as it does, with
// shifts of 0 to 127 places. Part of PortableExtended.h, through
// portable/Internals.h.

#include <bit>
#include <compare>
#include <cstdint>

namespace gyrel {
namespace portable_detail {

class Signed128;

class Unsigned128 {
 public:
  constexpr Unsigned128() noexcept = default;
  // Implicit, as a narrower integer widens into __int128.
  constexpr Unsigned128(std::uint64_t low) noexcept : low_(low) {}
  constexpr Unsigned128(std::uint64_t high, std::uint64_t low) noexcept : high_(high), low_(low) {}
  constexpr explicit Unsigned128(Signed128 value) noexcept;

  constexpr std::uint64_t High() const noexcept { return high_; }
  constexpr std::uint64_t Low() const noexcept { return low_; }
  constexpr explicit operator std::uint64_t() const noexcept { return low_; }

  friend constexpr bool operator==(const Unsigned128 &, const Unsigned128 &) noexcept = default;
  friend constexpr std::strong_ordering operator<=>(const Unsigned128 &, const Unsigned128 &) noexcept = default;

  friend constexpr Unsigned128 operator+(Unsigned128 a, Unsigned128 b) noexcept {
    const std::uint64_t low = a.low_ + b.low_;
    return {a.high_ + b.high_ + (low < a.low_), low};
  }
  friend constexpr Unsigned128 operator-(Unsigned128 a, Unsigned128 b) noexcept {
    return {a.high_ - b.high_ - (a.low_ < b.low_), a.low_ - b.low_};
  }
  friend constexpr Unsigned128 operator*(Unsigned128 a, Unsigned128 b) noexcept {
    const Unsigned128 low = Product(a.low_, b.low_);
    return {low.high_ + a.high_ * b.low_ + a.low_ * b.high_, low.low_};
  }

  friend constexpr Unsigned128 operator<<(Unsigned128 a, int shift) noexcept {
    if (shift == 0) return a;
    if (shift >= 64) return {a.low_ << (shift - 64), 0};
    return {a.high_ << shift | a.low_ >> (64 - shift), a.low_ << shift};
  }
  friend constexpr Unsigned128 operator>>(Unsigned128 a, int shift) noexcept {
    if (shift == 0) return a;
    if (shift >= 64) return {0, a.high_ >> (shift - 64)};
    return {a.high_ >> shift, a.low_ >> shift | a.high_ << (64 - shift)};
  }
  friend constexpr Unsigned128 operator|(Unsigned128 a, Unsigned128 b) noexcept {
    return {a.high_ | b.high_, a.low_ | b.low_};
  }
  friend constexpr Unsigned128 operator&(Unsigned128 a, Unsigned128 b) noexcept {
    return {a.high_ & b.high_, a.low_ & b.low_};
  }
  friend constexpr Unsigned128 operator^(Unsigned128 a, Unsigned128 b) noexcept {
    return {a.high_ ^ b.high_, a.low_ ^ b.low_};
  }
  friend constexpr Unsigned128 operator~(Unsigned128 a) noexcept { return {~a.high_, ~a.low_}; }

  constexpr Unsigned128 &operator+=(Unsigned128 b) noexcept { return *this = *this + b; }
  constexpr Unsigned128 &operator-=(Unsigned128 b) noexcept { return *this = *this - b; }
  constexpr Unsigned128 &operator|=(Unsigned128 b) noexcept { return *this = *this | b; }
  constexpr Unsigned128 &operator<<=(int shift) noexcept { return *this = *this << shift; }
  constexpr Unsigned128 &operator>>=(int shift) noexcept { return *this = *this >> shift; }

  // The full product of two 64-bit numbers, from 32-bit pieces.
  static constexpr Unsigned128 Product(std::uint64_t a, std::uint64_t b) noexcept {
    constexpr std::uint64_t kHalf = 0xFFFFFFFF;
    const std::uint64_t lowLow = (a & kHalf) * (b & kHalf);
    const std::uint64_t highLow = (a >> 32) * (b & kHalf);
    const std::uint64_t lowHigh = (a & kHalf) * (b >> 32);
    const std::uint64_t highHigh = (a >> 32) * (b >> 32);
    const std::uint64_t middle = (lowLow >> 32) + (highLow & kHalf) + (lowHigh & kHalf);
    return {highHigh + (highLow >> 32) + (lowHigh >> 32) + (middle >> 32), middle << 32 | (lowLow & kHalf)};
  }

 private:
  // In this order, so that the defaulted comparison orders by value.
  std::uint64_t high_ = 0;
  std::uint64_t low_ = 0;
};

// Long division, a bit at a time from b aligned under a's top bit; b is
// not 0.
struct QuotientAndRemainder {
  Unsigned128 quotient;
  Unsigned128 remainder;
};
constexpr int BitLength(Unsigned128 v) noexcept {
  return v.High() != 0 ? 128 - std::countl_zero(v.High()) : 64 - std::countl_zero(v.Low());
}
constexpr QuotientAndRemainder Divide(Unsigned128 a, Unsigned128 b) noexcept {
  QuotientAndRemainder result{0, a};
  if (a < b) return result;
  int place = BitLength(a) - BitLength(b);
  for (Unsigned128 divisor = b << place; place >= 0; --place, divisor >>= 1) {
    if (result.remainder >= divisor) {
      result.remainder -= divisor;
      result.quotient |= Unsigned128{1} << place;
    }
  }
  return result;
}
constexpr Unsigned128 operator/(Unsigned128 a, Unsigned128 b) noexcept { return Divide(a, b).quotient; }
constexpr Unsigned128 operator%(Unsigned128 a, Unsigned128 b) noexcept { return Divide(a, b).remainder; }

// Two's complement over the same bits; only what the square root needs.
class Signed128 {
 public:
  constexpr Signed128() noexcept = default;
  // Implicit, as a narrower integer widens into __int128.
  constexpr Signed128(std::int64_t value) noexcept
      : bits_(value < 0 ? ~std::uint64_t{0} : 0, static_cast<std::uint64_t>(value)) {}
  constexpr explicit Signed128(std::uint64_t value) noexcept : bits_(value) {}
  constexpr explicit Signed128(Unsigned128 bits) noexcept : bits_(bits) {}

  constexpr Unsigned128 Bits() const noexcept { return bits_; }
  constexpr explicit operator std::uint64_t() const noexcept { return bits_.Low(); }

  friend constexpr bool operator==(const Signed128 &, const Signed128 &) noexcept = default;
  friend constexpr std::strong_ordering operator<=>(Signed128 a, Signed128 b) noexcept {
    const auto flipped = [](Signed128 s) { return s.bits_ ^ Unsigned128 { std::uint64_t{1} << 63, 0 }; };
    return flipped(a) <=> flipped(b);
  }

  friend constexpr Signed128 operator-(Signed128 a) noexcept { return Signed128(Unsigned128{} - a.bits_); }
  friend constexpr Signed128 operator*(Signed128 a, Signed128 b) noexcept { return Signed128(a.bits_ * b.bits_); }
  // Rounding down, as GCC's shift of a negative __int128 does.
  friend constexpr Signed128 operator>>(Signed128 a, int shift) noexcept {
    const Unsigned128 shifted = a.bits_ >> shift;
    if (a.bits_.High() >> 63 == 0 || shift == 0) return Signed128(shifted);
    return Signed128(shifted | ~(~Unsigned128{} >> shift));
  }

 private:
  Unsigned128 bits_;
};

constexpr Unsigned128::Unsigned128(Signed128 value) noexcept : Unsigned128(value.Bits()) {}

}  // namespace portable_detail
}  // namespace gyrel
