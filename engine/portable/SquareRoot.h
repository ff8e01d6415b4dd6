#pragma once
// The square root: positive finite normal operands inline, the rest in
// SquareRoot.cpp. Part of PortableExtended.h.

#include "Internals.h"
#include "RecipSqrtSeeds.h"

namespace gyrel {
namespace portable_detail {

// The rare cases, out of line.
PortableExtended SqrtSpecial(PortableExtended e) noexcept;

// floor(sqrt(radicand)) for a radicand in [2^126, 2^128), with the
// remainder radicand - root^2.
struct RootAndRemainder {
  std::uint64_t root;
  Wide remainder;
};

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
  if (root < kIntegerBit) root = kIntegerBit;  // the root of a radicand >= 2^126 is at least 2^63
  while (Wide{root} * root > radicand) --root;
  Wide remainder = radicand - Wide{root} * root;
  while (remainder > Wide{root} << 1) {  // (root + 1)^2 <= radicand
    remainder -= (Wide{root} << 1) + 1;
    ++root;
  }
  return {root, remainder};
}

// The square root of a positive finite nonzero value, correctly rounded.
inline PortableExtended SqrtUnpacked(Unpacked e) noexcept {
  // e = significand * 2^(unbiased - 63); scale the significand by 2^63 or
  // 2^64, whichever leaves an even power of two to halve.
  const std::int32_t unbiased = e.exponent - kExponentBias;
  const int odd = unbiased & 1;
  const RootAndRemainder r = SquareRoot(Wide{e.significand} << (63 + odd));
  // A square root is never halfway between two neighbours, so the rounding
  // needs to know only on which side of root + 1/2 it lies: above where
  // radicand >= root^2 + root + 1 > (root + 1/2)^2.
  constexpr std::uint64_t kAboveHalf = kIntegerBit | 1;
  const std::uint64_t below = r.remainder > r.root ? kAboveHalf : 0;
  const Rounded rounded = RoundToNearestEven(kExponentBias + (unbiased - odd) / 2, Wide{r.root} << 64 | below);
  return PortableExtended::FromFields(static_cast<std::uint16_t>(rounded.exponent), rounded.significand);
}

}  // namespace portable_detail

inline PortableExtended Sqrt(PortableExtended e) noexcept {
  using namespace portable_detail;
  if (!IsNormal(e) || e.Negative()) [[unlikely]] return SqrtSpecial(e);
  return SqrtUnpacked(UnpackNormal(e));
}

}  // namespace gyrel
