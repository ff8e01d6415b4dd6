#pragma once
// The starting values of the square root's Newton iteration, made where the
// program is built. Part of PortableExtended.h.

#include <array>
#include <cstdint>

#include "Internals.h"

namespace gyrel {
namespace portable_detail {

// floor(sqrt(v)), one bit at a time: for the table below only.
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
// that the tangent there is within 2^-16 of y.
struct RecipSqrtSeed {
  std::uint64_t value;  // 2^62 / sqrt(mid)
  std::uint64_t slope;  // 2^62 / (2 mid^1.5), minus the slope
};
inline constexpr int kSeedIndexShift = 55;
inline constexpr int kFirstSeed = 128;  // m >= 2^62
inline constexpr int kSeeds = 512 - kFirstSeed;
constexpr std::array<RecipSqrtSeed, kSeeds> MakeRecipSqrtSeeds() {
  std::array<RecipSqrtSeed, kSeeds> seeds{};
  for (int i = kFirstSeed; i < 512; ++i) {
    const Wide twiceMid = static_cast<Wide>(2 * i + 1);  // mid = (2i + 1) / 1024
    seeds[i - kFirstSeed].value = static_cast<std::uint64_t>(IntegerSqrt((Wide{1} << 126) / twiceMid) << 4);
    seeds[i - kFirstSeed].slope =
        static_cast<std::uint64_t>((Wide{1} << 96) / IntegerSqrt(twiceMid * twiceMid * twiceMid << 40));
  }
  return seeds;
}
#ifdef __SIZEOF_INT128__
inline constexpr std::array<RecipSqrtSeed, kSeeds> kRecipSqrtSeeds = MakeRecipSqrtSeeds();
#else
// Made once, in SquareRoot.cpp: with 128-bit integers of two halves the
// compiler takes seconds to make it, too long for every file that
// includes the arithmetic.
extern const std::array<RecipSqrtSeed, kSeeds> kRecipSqrtSeeds;
#endif

}  // namespace portable_detail
}  // namespace gyrel
