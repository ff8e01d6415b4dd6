#pragma once
// The bit layout of an x87 extended value, named once: the portable
// arithmetic reads and builds its values by these names, and the tests
// read the machine's own values by them.

#include <cstdint>

#include "../Real6.h"

namespace gyrel {

// As it lies in memory:
//   bits 0..63   significand, with an explicit integer bit at 63
//   bits 64..78  exponent, biased by 16383; 0 for zeros and subnormals,
//                all ones for infinities (significand 2^63) and NaNs
//   bit  79      sign, 1 meaning negative
// The x87 reads an integer bit that does not match the exponent as follows:
// set with exponent 0 (a pseudo-denormal), as the subnormal of exponent 1;
// clear with any other exponent (an unnormal, pseudo-zero, pseudo-infinity
// or pseudo-NaN), as an invalid operand.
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

}  // namespace gyrel
