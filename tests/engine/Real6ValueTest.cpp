// The in-register rounding the renderer's loops use must leave exactly what
// a store into six bytes and a read back leave. Checked against a model
// that follows the bit recipe literally: take the top 40 bits of the
// extended significand, add one if the 41st is set, rebias the exponent.

#include "Real6Value.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <random>

#include "Extended.h"
#include "ExtendedOfLongDouble.h"

namespace gyrel {
namespace {

Extended FromBits(std::uint64_t significand, int exponent, bool negative) {
  return ExtendedOfFields(static_cast<std::uint16_t>(exponent | (negative ? 0x8000 : 0)), significand);
}

// nullopt for an overflow.
std::optional<Real6> ModelToReal6(Extended e) {
  const ExtendedFields bits = FieldsOf(e);
  int exponent = bits.signAndExponent & 0x7FFF;
  const bool negative = bits.signAndExponent & 0x8000;
  if (exponent == 0x7FFF) return std::nullopt;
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

// Random significands and exponents over the whole six-byte range and a
// little beyond it, with the low bits often shaped into ties, near ties and
// values that already fit.
class Samples {
 public:
  Extended Next() {
    std::uint64_t significand = random_() | std::uint64_t{1} << 63;
    switch (random_() % 6) {
      case 0: significand = (significand & ~std::uint64_t{0xFFFFFF}) | 0x800000; break;  // tie
      case 1: significand = (significand & ~std::uint64_t{0xFFFFFF}) | 0x7FFFFF; break;  // just below
      case 2: significand = (significand & ~std::uint64_t{0xFFFFFF}) | 0x800001; break;  // just above
      case 3: significand &= ~std::uint64_t{0xFFFFFF}; break;                            // fits
      case 4: significand |= 0xFFFFFFFFFF000000; break;                                  // carries
      default: break;
    }
    const int exponent = 16254 - 6 + static_cast<int>(random_() % 268);
    return FromBits(significand, exponent, random_() & 1);
  }

 private:
  std::mt19937_64 random_{20261221};
};

TEST(ToReal6, AgreesWithTheBitModel) {
  Samples samples;
  for (int i = 0; i < 1'000'000; ++i) {
    const Extended e = samples.Next();
    const std::optional<Real6> expected = ModelToReal6(e);
    if (expected) {
      ASSERT_EQ(ToReal6(e), *expected) << ToLongDouble(e);
    } else {
      ASSERT_THROW(ToReal6(e), EOverflow) << ToLongDouble(e);
    }
  }
}

TEST(RoundedToReal6, LeavesWhatAStoreAndAReadLeave) {
  const ExtendedPrecision precision;
  Samples samples;
  for (int i = 0; i < 1'000'000; ++i) {
    const Extended e = samples.Next();
    const std::optional<Real6> expected = ModelToReal6(e);
    if (expected) {
      ASSERT_EQ(RoundedToReal6(e), FromReal6(*expected)) << ToLongDouble(e);
    } else {
      ASSERT_THROW(RoundedToReal6(e), EOverflow) << ToLongDouble(e);
    }
  }
}

TEST(Real6Value, KeepsTheStoredBytes) {
  const ExtendedPrecision precision;
  const Real6Value tie = Real6Value::Stored(Ext(1.0L + 0x1p-40L));
  EXPECT_EQ(tie.Bytes(), (Real6{{0x81, 0x01, 0x00, 0x00, 0x00, 0x00}}));
  EXPECT_EQ(tie.Value(), Ext(1.0L + 0x1p-39L));
  EXPECT_EQ(Real6Value(ToReal6(Ext(1e38L))).Value(), FromReal6(ToReal6(Ext(1e38L))));
  EXPECT_EQ(Real6Value().Bytes(), Real6{});
  EXPECT_THROW(Real6Value::Stored(Ext(2e38L)), EOverflow);
}

TEST(Real6Value, SignComparesTheValueWithZero) {
  EXPECT_EQ(RealSign(Real6Value()), 0);
  EXPECT_EQ(RealSign(Real6Value(ToReal6(Ext(-0x1p-128L)))), -1);
  EXPECT_EQ(RealSign(Real6Value(ToReal6(Ext(3.0L)))), 1);
}

}  // namespace
}  // namespace gyrel
