#pragma once
// The engine's hot chains of extended operations, decided in IEEE double
// arithmetic: the two stores of the orbit step and the pixel a point lands
// on, each a few x87 operations on six-byte operands (every one of them
// exactly a double) followed by a rounding to six bytes or to an integer.
// The x87 build and the portable one decide them alike; each takes its
// own extended arithmetic (the x87's, or the integer one) where the
// doubles leave a chain undecided.
//
// Each chain is computed in doubles, and with it a bound on how far that
// lies from what the x87 gets with its 64-bit roundings. Only the final
// rounding can tell the two apart, and only where the bound reaches a
// point where that rounding changes (a halfway point); everywhere else the
// double result rounds as the x87's does, and the chain is decided. The
// few chains left undecided (and results outside the range the bounds
// hold for) go through the extended arithmetic itself, operation by
// operation. Nothing here needs a fused multiply-add.
//
// The bounds are written with u = 2^-53 (a double rounding, relative) and
// v = 2^-64 (an x87 rounding to 64 bits). They hold for any double
// arithmetic that rounds each operation once to nearest, in binary64.
// Relative bounds need results clear of underflow: with six-byte operands
// (magnitudes 2^-128 and up, or zero) every value below, the tests' own
// included, is zero or above 2^-420, far from the subnormals, so that a
// unit that flushes them to zero changes nothing either.

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "Real6.h"

// The bounds need each double operation rounded to double. Where doubles
// are computed wider (the x87 on 32-bit x86 without SSE2, FLT_EVAL_METHOD
// 2) there are no chains, and the engine steps and maps in the extended
// arithmetic alone. This is the one place that says which builds decide in
// doubles: those where GYREL_DOUBLE_CHAINS is defined.
#if FLT_EVAL_METHOD == 0 || FLT_EVAL_METHOD == 1
#define GYREL_DOUBLE_CHAINS 1

namespace gyrel {
namespace double_chains {

inline constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;
inline constexpr std::uint64_t kExponentField = double_layout::kExponentMask << double_layout::kFractionBits;

constexpr std::uint64_t BitsOf(double d) noexcept { return std::bit_cast<std::uint64_t>(d); }
constexpr double OfBits(std::uint64_t bits) noexcept { return std::bit_cast<double>(bits); }

// The bits of the power of two 2^exponent.
constexpr std::uint64_t PowerOfTwoBits(int exponent) noexcept {
  return static_cast<std::uint64_t>(exponent + double_layout::kExponentBias) << double_layout::kFractionBits;
}

// Whether a magnitude (its bits) lies in [2^-127, 2^126), where its
// six-byte rounding is a normal six-byte real and the roundings of the x87
// build take their ordinary path.
constexpr bool InSixByteRange(std::uint64_t magnitudeBits) noexcept {
  return magnitudeBits - PowerOfTwoBits(-127) < PowerOfTwoBits(126) - PowerOfTwoBits(-127);
}

// A double rounded to 40 significant bits, ties away from zero: one added
// at the 41st bit, the 13 bits below the 40 cleared (a carry moves into
// the exponent by itself). `keepBelowTie` is 1 to send an exact tie
// towards zero instead.
constexpr double RoundedToSixBytes(double d, std::uint64_t keepBelowTie = 0) noexcept {
  using namespace double_layout;
  return OfBits((BitsOf(d) + kHalfBit - keepBelowTie) & ~kDroppedMask);
}

// xn := y - sign(x) sqrt(|x b - c|), stored: the x87 computes
//   P = r64(x b), D = r64(P - c), T = r64(sqrt |D|), X = r64(y -+ T)
// and rounds X to six bytes. The doubles p, d, t, s of the same chain
// differ from them by at most
//   |p - P| <= (u + v) |x b|,   |d - D| <= (u + v)(1 + 2u)(|p| + |d|) =: eD,
//   |t - T| <= (u + v)(1 + 2u) t + (1 + v)(1 + u) eD / t            (t > 0),
//   |s - X| <= (u + v)(1 + 2u) |s| + (1 + v) |t - T|,
// together less than 2^-53 (1 + 2^-10) (|s| + t + (|p| + |d|) / t). X rounds
// as s does where that bound stays short of the halfway point nearest s,
// and of the last one below s's binade, which lies more than |s| 2^-42
// below s; both sides of the test are multiplied by t, and the bound is
// doubled against the roundings of the test itself. x = 0 (xn := y) is
// left undecided: it comes only at the start of an orbit.
inline bool StepX(double x, double y, double b, double c, double& stored) noexcept {
  using namespace double_layout;
  const double product = x * b;
  const double difference = product - c;
  const double root = std::sqrt(std::fabs(difference));
  const double sum = y - std::copysign(root, x);
  stored = RoundedToSixBytes(sum);
  const std::uint64_t magnitudeBits = BitsOf(sum) & ~kSignBit;
  const double magnitude = OfBits(magnitudeBits);
  const double halfway = OfBits((magnitudeBits & ~kDroppedMask) | kHalfBit);
  const double fromHalfway = std::fabs(magnitude - halfway);  // exact: the two are within a factor 2
  const double belowBinade = magnitude * 0x1p-42;
  const double margin = fromHalfway < belowBinade ? fromHalfway : belowBinade;
  const double boundTimesRoot =
      0x1p-52 * ((std::fabs(product) + std::fabs(difference)) + (root * root + magnitude * root));
  return (x != 0) & InSixByteRange(magnitudeBits) & (margin * root > boundTimesRoot);
}

// yn := a - x, stored: X = r64(a - x), rounded to six bytes. The double
// difference s and what its rounding dropped, e (exact: Knuth's two-sum),
// say exactly where X lies: s rounds as X does but where s is itself a
// halfway point (41 significant bits, more often than chance, as
// differences of close six-byte reals are). There X is the halfway point,
// rounded away from zero, unless e lies towards zero by more than half a
// 64-bit unit of s (2^-12 of s's last bit), which the x87's 64-bit
// rounding keeps below it (at exactly half a unit it settles the tie on
// the halfway point, the even one). Undecided only outside the range.
inline bool StepY(double a, double x, double& stored) noexcept {
  using namespace double_layout;
  const double difference = a - x;
  const double fromMinusX = difference - a;
  const double fromA = difference - fromMinusX;
  const double dropped = (a - fromA) - (x + fromMinusX);
  const std::uint64_t bits = BitsOf(difference);
  const std::uint64_t magnitudeBits = bits & ~kSignBit;
  const std::uint64_t halfUnit64Bits = (magnitudeBits & kExponentField) - (std::uint64_t{64} << kFractionBits);
  const std::uint64_t droppedBits = BitsOf(dropped);
  const bool keptBelow = ((magnitudeBits & kDroppedMask) == kHalfBit) & (((bits ^ droppedBits) & kSignBit) != 0) &
                         ((droppedBits & ~kSignBit) > halfUnit64Bits);
  stored = RoundedToSixBytes(difference, keptBelow);
  return InSixByteRange(magnitudeBits);
}

// RoundToInt(r64(r64(v - min) scale)), the pixel of a coordinate, to
// nearest, ties to even. The double o of the same chain is within
// (2u + 2v)(1 + 3u) |o| < 2^-51 |o| of the x87's: decided where o is that
// far from a half (the bound doubled, as above) and well inside the 32-bit
// range, below 2^29.
inline bool PixelOffset(double v, double min, double scale, int& offset) noexcept {
  const double scaled = (v - min) * scale;
  constexpr double kIntegerShift = 0x1.8p52;  // adding it rounds anything below 2^51 to an integer
  const double nearest = (scaled + kIntegerShift) - kIntegerShift;
  const double fromHalf = 0.5 - std::fabs(scaled - nearest);
  const bool decided = (std::fabs(scaled) < 0x1p29) & (fromHalf > 0x1p-50 * std::fabs(scaled));
  offset = static_cast<int>(decided ? nearest : 0);
  return decided;
}

}  // namespace double_chains
}  // namespace gyrel
#endif  // GYREL_DOUBLE_CHAINS
