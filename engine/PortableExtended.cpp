// The rare cases of the portable extended arithmetic: zeros, subnormals,
// infinities and NaNs, results out of the normal range, division, and the
// integer square root. Each follows the x87 with every exception masked.

#include "PortableExtended.h"

#include <array>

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

// Seeds for the reciprocal square root of x = m / 2^64, m in [2^62, 2^64),
// indexed by the top 8 bits of m: 1/sqrt of the middle of each interval, in
// units of 2^-15 (about 9 correct bits). Made where the program is built.
constexpr std::uint64_t IntegerSqrt(std::uint64_t v) {
  std::uint64_t root = 0;
  for (std::uint64_t bit = std::uint64_t{1} << 62; bit != 0; bit >>= 2) {
    if (v >= root + bit) {
      v -= root + bit;
      root = (root >> 1) + bit;
    } else {
      root >>= 1;
    }
  }
  return root;
}
constexpr int kSeedIndexShift = 56;
constexpr int kFirstSeed = 64;  // m >= 2^62
constexpr int kSeedScale = 47;  // a seed times 2^47 is y * 2^62
constexpr std::array<std::uint16_t, 256 - kFirstSeed> kRecipSqrtSeeds = [] {
  std::array<std::uint16_t, 256 - kFirstSeed> seeds{};
  for (int i = kFirstSeed; i < 256; ++i) {
    // 2^15 / sqrt((2i + 1) / 512) = sqrt(2^39 / (2i + 1))
    seeds[i - kFirstSeed] = static_cast<std::uint16_t>(IntegerSqrt((std::uint64_t{1} << 39) / (2 * i + 1)));
  }
  return seeds;
}();

}  // namespace

// Newton's iteration for y = 1/sqrt(x), y' = y (3 - x y^2) / 2, which needs
// no division, doubles the correct bits each time: two steps from the seed
// give about 32. Then root = x y * 2^64 and one Newton step for the root
// itself, root + (radicand - root^2) y / 2^65, gives nearly all 64; the last
// unit or two is settled exactly against the remainder.
RootAndRemainder SquareRoot(Wide radicand) noexcept {
  const std::uint64_t m = High(radicand);
  std::uint64_t y = std::uint64_t{kRecipSqrtSeeds[(m >> kSeedIndexShift) - kFirstSeed]} << kSeedScale;  // y * 2^62
  for (int step = 0; step < 2; ++step) {
    const std::uint64_t ySquared = High(Wide{y} * y);              // y^2 * 2^60
    const std::uint64_t xySquared = High(Wide{m} * ySquared);      // x y^2 * 2^60
    const std::uint64_t factor = (std::uint64_t{3} << 60) - xySquared;  // (3 - x y^2) * 2^60
    y = High(Wide{y} * factor) << 3;
  }
  std::uint64_t root = High(Wide{m} * y) << 2;
  const SignedWide error = static_cast<SignedWide>(radicand - Wide{root} * root);
  root += static_cast<std::uint64_t>(static_cast<std::int64_t>(((error >> 36) * static_cast<SignedWide>(y)) >> 91));
  if (root < kIntegerBit) root = kIntegerBit;  // the root of a radicand >= 2^126 is at least 2^63
  while (Wide{root} * root > radicand) --root;
  Wide remainder = radicand - Wide{root} * root;
  while (remainder > Wide{root} << 1) {  // (root + 1)^2 <= radicand
    remainder -= (Wide{root} << 1) + 1;
    ++root;
  }
  return {root, remainder};
}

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
