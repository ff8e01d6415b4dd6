// The rare cases of the portable extended arithmetic: zeros, subnormals,
// infinities and NaNs, results out of the normal range, and division. Each
// follows the x87 with every exception masked.

#include "PortableExtended.h"

namespace gyrel {
namespace portable_detail {
namespace {

using namespace extended_layout;

bool IsInfinity(PortableExtended e) noexcept { return e.BiasedExponent() == kMaxExponent && !e.IsNaN(); }
bool IsZero(PortableExtended e) noexcept { return (e.Significand() | e.BiasedExponent()) == 0; }
std::uint16_t SignOf(bool negative) noexcept { return negative ? kSignBit : 0; }

PortableExtended Infinity(bool negative) noexcept { return PortableExtended::FromFields(SignOf(negative) | kMaxExponent, kIntegerBit); }
PortableExtended Zero(bool negative) noexcept { return PortableExtended::FromFields(SignOf(negative), 0); }
PortableExtended Indefinite() noexcept {
  return PortableExtended::FromFields(kIndefiniteSignAndExponent, kIndefiniteSignificand);
}
PortableExtended Quiet(PortableExtended nan) noexcept {
  return PortableExtended::FromFields(nan.SignAndExponent(), nan.Significand() | kQuietBit);
}

// The x87's choice when an operand is a NaN: a quiet NaN before a
// signalling one, else the larger significand, made quiet.
PortableExtended PropagateNaN(PortableExtended a, PortableExtended b) noexcept {
  if (!b.IsNaN()) return Quiet(a);
  if (!a.IsNaN()) return Quiet(b);
  const bool quietA = a.Significand() & kQuietBit, quietB = b.Significand() & kQuietBit;
  if (quietA != quietB) return quietA ? a : b;
  return Quiet(a.Significand() >= b.Significand() ? a : b);
}

// A finite nonzero value with a subnormal one normalised.
Unpacked Unpack(PortableExtended e) noexcept {
  if (e.BiasedExponent() != 0) return UnpackNormal(e);
  const int shift = std::countl_zero(e.Significand());
  return {e.Significand() << shift, 1 - shift, e.Negative()};
}

PortableExtended DivideUnpacked(Unpacked a, Unpacked b) noexcept {
  // The quotient of the significands, scaled to 64 bits: by 2^63 when a's
  // is the larger, else by 2^64.
  const bool atLeast = a.significand >= b.significand;
  const Wide numerator = Wide{a.significand} << (atLeast ? 63 : 64);
  const std::uint64_t quotient = static_cast<std::uint64_t>(numerator / b.significand);
  const Wide remainder = numerator % b.significand;
  // What the remainder says about the bits below the quotient: nothing
  // left, below the half, exactly the half or above it.
  constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
  const Wide twice = remainder << 1;
  const std::uint64_t below = remainder == 0 ? 0 : twice < b.significand ? 1 : twice == b.significand ? kHalf : kHalf | 1;
  return RoundAndPack(a.negative != b.negative, a.exponent - b.exponent + kExponentBias - (atLeast ? 0 : 1),
                      Wide{quotient} << 64 | below);
}

}  // namespace

PortableExtended RoundAndPackSpecial(bool negative, std::int32_t exponent, Wide significand) noexcept {
  if (exponent < 1) {
    // Subnormal: the significand moves down to the smallest exponent and is
    // rounded there; rounding up may make it the smallest normal value.
    significand = ShiftRightSticky(significand, 1 - exponent);
    exponent = 0;
  }
  constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
  std::uint64_t kept = High(significand);
  const std::uint64_t rest = Low(significand);
  if (rest > kHalf || (rest == kHalf && (kept & 1))) {
    if (++kept == 0) {
      kept = kIntegerBit;
      ++exponent;
    }
  }
  if (exponent == 0 && (kept & kIntegerBit)) exponent = 1;
  if (exponent >= kMaxExponent) return Infinity(negative);
  return PortableExtended::FromFields(static_cast<std::uint16_t>(exponent) | SignOf(negative), kept);
}

PortableExtended AddSpecial(PortableExtended a, PortableExtended b) noexcept {
  if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b);
  if (IsInfinity(a)) return IsInfinity(b) && a.Negative() != b.Negative() ? Indefinite() : a;
  if (IsInfinity(b)) return b;
  if (IsZero(a)) return IsZero(b) ? Zero(a.Negative() && b.Negative()) : b;
  if (IsZero(b)) return a;
  return AddNormal(Unpack(a), Unpack(b));
}

PortableExtended SubtractSpecial(PortableExtended a, PortableExtended b) noexcept {
  if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b);
  return AddSpecial(a, -b);
}

PortableExtended MultiplySpecial(PortableExtended a, PortableExtended b) noexcept {
  if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b);
  const bool negative = a.Negative() != b.Negative();
  if (IsInfinity(a) || IsInfinity(b)) return IsZero(a) || IsZero(b) ? Indefinite() : Infinity(negative);
  if (IsZero(a) || IsZero(b)) return Zero(negative);
  const Unpacked x = Unpack(a), y = Unpack(b);
  const Wide product = Wide{x.significand} * y.significand;
  const int shift = LeadingZeros(product);
  return RoundAndPack(negative, x.exponent + y.exponent - kExponentBias + 1 - shift, product << shift);
}

PortableExtended SqrtSpecial(PortableExtended e) noexcept {
  if (e.IsNaN()) return Quiet(e);
  if (IsZero(e)) return e;  // sqrt(-0) is -0
  if (e.Negative()) return Indefinite();
  if (IsInfinity(e)) return e;
  return SqrtUnpacked(Unpack(e));
}

}  // namespace portable_detail

// Division by zero gives an infinity and 0 / 0 the invalid operation's NaN,
// as the x87 does with its exceptions masked; the engine checks its
// divisors before it divides.
PortableExtended operator/(PortableExtended a, PortableExtended b) noexcept {
  using namespace portable_detail;
  if (IsNormal(a.BiasedExponent()) && IsNormal(b.BiasedExponent())) [[likely]] {
    return DivideUnpacked(UnpackNormal(a), UnpackNormal(b));
  }
  if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b);
  const bool negative = a.Negative() != b.Negative();
  if (IsInfinity(a)) return IsInfinity(b) ? Indefinite() : Infinity(negative);
  if (IsInfinity(b)) return Zero(negative);
  if (IsZero(b)) return IsZero(a) ? Indefinite() : Infinity(negative);
  if (IsZero(a)) return Zero(negative);
  return DivideUnpacked(Unpack(a), Unpack(b));
}

}  // namespace gyrel
