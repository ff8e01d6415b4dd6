#pragma once
// Test support: the six-byte conversions by the bit recipe, field by field,
// to check the engine's own against: take the top 40 bits of the extended
// significand, add one if the 41st is set, rebias the exponent.

#include <cstdint>
#include <optional>

#include "Extended.h"
#include "ExtendedOfLongDouble.h"

namespace gyrel {

// The extended value of the given fields.
inline Extended FromBits(std::uint64_t significand, int exponent, bool negative) {
  return ExtendedOfFields(static_cast<std::uint16_t>(exponent | (negative ? 0x8000 : 0)), significand);
}

// ToReal6 by the bit recipe; nullopt for an overflow.
inline std::optional<Real6> ModelToReal6(Extended e) {
  const ExtendedFields bits = FieldsOf(e);
  int exponent = bits.signAndExponent & 0x7FFF;
  const bool negative = bits.signAndExponent & 0x8000;
  if (exponent == 0x7FFF) return std::nullopt;  // infinities and NaNs
  // A nonzero exponent without the integer bit (an unnormal) is an invalid
  // operand to the x87, which makes a NaN of it.
  if (exponent != 0 && (bits.significand >> 63) == 0) return std::nullopt;
  if (bits.significand == 0) return Real6{};
  std::uint64_t top40 = bits.significand >> 24;
  if ((bits.significand >> 23) & 1) ++top40;
  if (top40 == std::uint64_t{1} << 40) {
    top40 >>= 1;
    ++exponent;
  }
  const int stored = exponent - 16254;
  if (stored <= 0) return Real6{};
  if (stored > 255) return std::nullopt;
  const std::uint64_t word = static_cast<std::uint64_t>(stored) | (top40 & ((std::uint64_t{1} << 39) - 1)) << 8 |
                             (negative ? std::uint64_t{1} << 47 : 0);
  Real6 r;
  for (int i = 0; i < 6; ++i) r.bytes[i] = static_cast<std::uint8_t>(word >> (8 * i));
  return r;
}

// FromReal6 by the bit recipe: the exponent byte plus 16254, a one, the 39
// fraction bits and 24 zero bits; an exponent byte of 0 is +0.0.
inline Extended ModelFromReal6(Real6 r) {
  if (r.bytes[0] == 0) return FromBits(0, 0, false);
  std::uint64_t fraction = 0;
  for (int i = 5; i >= 1; --i) fraction = fraction << 8 | r.bytes[i];
  fraction &= (std::uint64_t{1} << 39) - 1;
  return FromBits(std::uint64_t{1} << 63 | fraction << 24, r.bytes[0] + 16254, (r.bytes[5] & 0x80) != 0);
}

}  // namespace gyrel
