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
#include "Real6Model.h"
#include "Real6Values.h"

namespace gyrel {
namespace {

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

// A million samples through `round`: where the model stores a six-byte
// value, `round` gives `expectedOf` it; where the model overflows, `round`
// throws EOverflow.
template <class Round, class ExpectedOf>
void AgreesWithTheModel(Round round, ExpectedOf expectedOf) {
  Samples samples;
  for (int i = 0; i < 1'000'000; ++i) {
    const Extended e = samples.Next();
    const std::optional<Real6> expected = ModelToReal6(e);
    if (expected) {
      ASSERT_EQ(round(e), expectedOf(*expected)) << ToLongDouble(e);
    } else {
      ASSERT_THROW(round(e), EOverflow) << ToLongDouble(e);
    }
  }
}

TEST(ToReal6, AgreesWithTheBitModel) {
  AgreesWithTheModel([](Extended e) { return ToReal6(e); }, [](Real6 stored) { return stored; });
}

TEST(RoundedToReal6, LeavesWhatAStoreAndAReadLeave) {
  const ExtendedPrecision precision;
  AgreesWithTheModel([](Extended e) { return RoundedToReal6(e); }, [](Real6 stored) { return FromReal6(stored); });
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
