// Six-byte reals: the byte layout, the two conversions, integer rounding
// and the sign.

#include "Extended.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>

#include "ExtendedOfLongDouble.h"
#include "PrintedValues.h"
#include "Real6Values.h"
#include "ThrownText.h"

namespace gyrel {
namespace {

using Bytes = std::array<std::uint8_t, 6>;

// Bytes are listed in stored order: the exponent byte, then the fraction from its lowest byte to
// its highest, with the sign in the top bit of the last. 1.5 gives 0x81, which is 129 plus an
// exponent of 0, and 0x40, the fraction bit worth a half; the leading 1 is not stored.
struct StoreCase {
  const char* name;
  Extended value;
  Bytes bytes;
};

// Must stay in the namespace of StoreCase, where googletest finds it by argument-dependent lookup;
// otherwise a failing row prints as raw bytes.
void PrintTo(const StoreCase& c, std::ostream* out) {
  *out << c.name << ": " << NumberText(ToLongDouble(c.value)) << " stored as "
       << testing::PrintToString(Real6{c.bytes});
}

class ToReal6Bytes : public testing::TestWithParam<StoreCase> {};

// Compares all six bytes, so a wrong last bit or a stray sign on zero fails, which a comparison of
// rounded decimals could miss.
TEST_P(ToReal6Bytes, StoresTheListedBytes) {
  const StoreCase& c = GetParam();
  EXPECT_EQ(ToReal6(c.value), Real6{c.bytes});
}

// The edge rows follow from the 40 kept bits. Largest is forty ones from 2^126 down to 2^87, with
// exponent byte 126 + 129 = 0xFF. RoundsUpToSmallest is forty-one ones from 2^-129 down to 2^-169;
// the last one rounds up and the carry gives 2^-128, exponent byte 1. 2^-129 itself would need
// exponent byte 0, which means zero.
INSTANTIATE_TEST_SUITE_P(
    Table, ToReal6Bytes,
    testing::Values(
        StoreCase{"OneAndAHalf", Ext(1.5L), {0x81, 0x00, 0x00, 0x00, 0x00, 0x40}},
        StoreCase{"MinusOneAndAHalf", Ext(-1.5L), {0x81, 0x00, 0x00, 0x00, 0x00, 0xC0}},
        StoreCase{"One", Ext(1.0L), {0x81, 0x00, 0x00, 0x00, 0x00, 0x00}},
        StoreCase{"Half", Ext(0.5L), {0x80, 0x00, 0x00, 0x00, 0x00, 0x00}},
        StoreCase{"TenToThe38", Ext(1e38L), {0xFF, 0xB5, 0x50, 0x99, 0x76, 0x16}},
        StoreCase{"MinusTenToThe38", Ext(-1e38L), {0xFF, 0xB5, 0x50, 0x99, 0x76, 0x96}},
        // 1 + 2^-40: only the 41st bit is set below the 40 kept, a tie, which
        // goes away from zero rather than to the even neighbour 1.
        StoreCase{"TieGoesAwayFromZero", Ext(1.0L + 0x1p-40L), {0x81, 0x01, 0x00, 0x00, 0x00, 0x00}},
        StoreCase{"NegativeTieGoesAwayFromZero", Ext(-(1.0L + 0x1p-40L)), {0x81, 0x01, 0x00, 0x00, 0x00, 0x80}},
        // 1 + 3 * 2^-40 is a tie whose kept bits are odd: away from zero too.
        StoreCase{"OddTieGoesAwayFromZero", Ext(1.0L + 0x3p-40L), {0x81, 0x02, 0x00, 0x00, 0x00, 0x00}},
        StoreCase{"JustBelowTieTruncates", Ext(1.0L + 0x1p-40L - 0x1p-63L), {0x81, 0x00, 0x00, 0x00, 0x00, 0x00}},
        // Forty ones and the 41st bit set: the carry raises the exponent.
        StoreCase{"CarryIntoTheExponent", Ext(2.0L - 0x1p-40L), {0x82, 0x00, 0x00, 0x00, 0x00, 0x00}},
        StoreCase{"Largest", Ext(0x1p127L - 0x1p87L), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
        StoreCase{"Smallest", Ext(0x1p-128L), {0x01, 0x00, 0x00, 0x00, 0x00, 0x00}},
        // Below the smallest before rounding, but rounded up to it.
        StoreCase{"RoundsUpToSmallest", Ext(0x1p-128L - 0x1p-169L), {0x01, 0x00, 0x00, 0x00, 0x00, 0x00}},
        StoreCase{"UnderflowIsZero", Ext(0x1p-129L), {0, 0, 0, 0, 0, 0}},
        StoreCase{"NegativeUnderflowDropsTheSign", Ext(-0x1p-129L), {0, 0, 0, 0, 0, 0}},
        StoreCase{"Zero", Ext(0.0L), {0, 0, 0, 0, 0, 0}},
        StoreCase{"NegativeZero", Ext(-0.0L), {0, 0, 0, 0, 0, 0}}),
    [](const testing::TestParamInfo<StoreCase>& info) { return std::string(info.param.name); });

TEST(ToReal6, OfTenToThe38) {
#ifndef GYREL_PORTABLE_ARITHMETIC
  // Needs a long double that holds 1e38 as the run-time path does, hence the guard; a wrong byte
  // here stops the build instead of failing a test.
  constexpr Real6 built = ToReal6(1e38L);  // rounded where the program is built
  static_assert(built.bytes == Bytes{0xFF, 0xB5, 0x50, 0x99, 0x76, 0x16});
#endif
  const Real6 seed = ToReal6(Ext(1e38L));
  EXPECT_EQ(seed, (Real6{{0xFF, 0xB5, 0x50, 0x99, 0x76, 0x16}}));
  char text[32];
  // 1e38 has no exact six-byte form. Neighbours at this size are 2^87 apart, about 1.5e26, so the
  // value read back is off by about 8e24, which sixteen digits make visible.
  std::snprintf(text, sizeof text, "%.16Lg", ToLongDouble(FromReal6(seed)));
  EXPECT_STREQ(text, "9.999999999999182e+37");
}

TEST(ToReal6, OverflowFailsAndKeepsTheTarget) {
  // A known value to start from, so that any write made by a failing conversion shows up in the
  // comparison below.
  Real6 target = ToReal6(Ext(1.5L));
  // 2^127 - 2^86 is below 2^127, but it is forty-one ones: rounding carries it to 2^127, which
  // needs an exponent one above 0xFF. The range therefore has to be judged after rounding, not
  // before.
  for (const long double tooLarge : {2e38L, -2e38L, 0x1p127L, 0x1p127L - 0x1p86L, 1e4000L,
                                     std::numeric_limits<long double>::infinity(),
                                     std::numeric_limits<long double>::quiet_NaN()}) {
    SCOPED_TRACE(static_cast<double>(tooLarge));
    EXPECT_THROW_MSG(target = ToReal6(Ext(tooLarge)), EOverflow, "Floating point overflow");
    EXPECT_EQ(target, ToReal6(Ext(1.5L)));
  }
}

// The raw fields of an 80-bit extended value, since a literal cannot choose a NaN's payload. The
// top bit of signAndExponent is the sign, and the fifteen below it are all ones for a NaN.
struct NaNCase {
  const char* name;
  std::uint16_t signAndExponent;
  std::uint64_t significand;
};

void PrintTo(const NaNCase& c, std::ostream* out) {
  char fields[48];
  // The casts match the arguments to %X and %llX on platforms where std::uint64_t is a different
  // type from unsigned long long.
  std::snprintf(fields, sizeof fields, "0x%04X 0x%016llX", static_cast<unsigned>(c.signAndExponent),
                static_cast<unsigned long long>(c.significand));
  *out << c.name << ": sign and exponent, significand " << fields;
}

class ToReal6OfNaN : public testing::TestWithParam<NaNCase> {};

// Whatever its payload, a NaN is no number to store: no rounding may carry
// its bits into a zero or a finite value.
TEST_P(ToReal6OfNaN, FailsAsAnOverflow) {
  const NaNCase& c = GetParam();
  const Extended nan = ExtendedOfFields(c.signAndExponent, c.significand);
  // Guards the table itself: a row whose fields made an infinity would also overflow and pass
  // without testing a NaN.
  ASSERT_TRUE(std::isnan(ToLongDouble(nan)));
  // What it stored, should it store anything, besides the failure to throw.
  EXPECT_THROW_MSG(const Real6 stored = ToReal6(nan);
                   ADD_FAILURE() << "stored " << testing::PrintToString(stored), EOverflow, "Floating point overflow");
}

// The all-ones significands are the hard rows: adding the rounding bit carries out of all 64 bits
// and leaves zeros. The bit below the top one tells quiet from signalling, so 0xC... is quiet and
// 0xBF... is signalling.
INSTANTIATE_TEST_SUITE_P(
    Table, ToReal6OfNaN,
    testing::Values(NaNCase{"QuietAllOnes", 0x7FFF, 0xFFFFFFFFFFFFFFFF},
                    NaNCase{"NegativeQuietAllOnes", 0xFFFF, 0xFFFFFFFFFFFFFFFF},
                    NaNCase{"QuietTopPayload", 0x7FFF, 0xFFFFFFFFFFFFF800},
                    NaNCase{"NegativeQuietTopPayload", 0xFFFF, 0xFFFFFFFFFFFFF800},
                    NaNCase{"QuietHalfwayPayload", 0x7FFF, 0xC000000000000800},
                    NaNCase{"SignallingAllOnes", 0x7FFF, 0xBFFFFFFFFFFFFFFF},
                    NaNCase{"SignallingLowPayload", 0x7FFF, 0x8000000000000001},
                    NaNCase{"DefaultQuiet", 0xFFFF, 0xC000000000000000}),
    [](const testing::TestParamInfo<NaNCase>& info) { return std::string(info.param.name); });

// Forty significant bits fit into the 64 of an extended value, so equality needs no tolerance. In
// the second row the bytes read from last to first, 22 4C 28 BD 3E, are 39 fraction bits; shifted
// left by one to fill ten hexadecimal digits they become 4498517A7C.
TEST(FromReal6, IsExact) {
  EXPECT_EQ(FromReal6(Real6{{0x81, 0x00, 0x00, 0x00, 0x00, 0x40}}), Ext(1.5L));
  EXPECT_EQ(FromReal6(Real6{{0x80, 0x3E, 0xBD, 0x28, 0x4C, 0x22}}), Ext(0x1.4498517A7Cp-1L));
  EXPECT_EQ(FromReal6(Real6{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}), Ext(-(0x1p127L - 0x1p87L)));
  EXPECT_EQ(FromReal6(Real6{{0x01, 0x00, 0x00, 0x00, 0x00, 0x80}}), Ext(-0x1p-128L));
}

TEST(FromReal6, ExponentZeroIsPositiveZeroWhateverFollows) {
  const Extended value = FromReal6(Real6{{0x00, 0x12, 0x34, 0x56, 0x78, 0x9A}});
  EXPECT_EQ(value, Ext(0.0L));
  // Negative zero compares equal to zero, so the check above cannot see a sign taken over from
  // 0x9A, whose top bit is set.
  EXPECT_FALSE(std::signbit(ToLongDouble(value)));
}

TEST(RealSign, OfZeroIsZero) {
  EXPECT_EQ(RealSign(ToReal6(Ext(0.0L))), 0);
  // The exponent byte alone decides that this is zero, although the sign bit and the whole
  // fraction are set.
  EXPECT_EQ(RealSign(Real6{{0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}), 0);
  EXPECT_EQ(RealSign(ToReal6(Ext(0x1p-128L))), 1);
  EXPECT_EQ(RealSign(ToReal6(Ext(1.5L))), 1);
  EXPECT_EQ(RealSign(ToReal6(Ext(-1e38L))), -1);
}

// Expected values follow round-half-to-even: 2.5 goes down to 2 and 3.5 up to 4.
struct RoundCase {
  long double value;  // taken in exactly, or nearest where it has more than 64 bits
  std::int32_t expected;
};

void PrintTo(const RoundCase& c, std::ostream* out) { *out << NumberText(c.value) << " to " << c.expected; }

class RoundToIntTies : public testing::TestWithParam<RoundCase> {};

TEST_P(RoundToIntTies, RoundsToNearestEven) { EXPECT_EQ(RoundToInt(Ext(GetParam().value)), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Table, RoundToIntTies,
                         testing::Values(RoundCase{2.5L, 2}, RoundCase{3.5L, 4}, RoundCase{-2.5L, -2},
                                         RoundCase{0.5L, 0}, RoundCase{-0.5L, 0}, RoundCase{1.5L, 2},
                                         RoundCase{2.4999999999L, 2}, RoundCase{-3.75L, -4},
                                         RoundCase{2147483647.49L, 2147483647},
                                         RoundCase{-2147483648.5L, -2147483648},  // to even: fits
                                         RoundCase{0x1p-140L, 0}),
                         [](const testing::TestParamInfo<RoundCase>& info) {
                           // Test names may hold no minus sign, so it is spelled out, and the
                           // index keeps rows with the same result apart. The magnitude is taken
                           // in 64 bits because negating -2147483648 overflows 32.
                           const std::int32_t to = info.param.expected;
                           return "Case" + std::to_string(info.index) + "To" + (to < 0 ? "Minus" : "") +
                                  std::to_string(to < 0 ? -static_cast<std::int64_t>(to) : to);
                         });

TEST(RoundToInt, OutsideThe32BitRangeIsAnInvalidOperation) {
  // 2147483647.5 is a tie that goes to the even 2147483648, one too many, while -2147483648.51 is
  // past the tie and goes to -2147483649. 2^62 and -2^63 fit a 64-bit integer with their low 32
  // bits zero, so a conversion that merely cut them down would return 0.
  for (const long double outside : {2147483647.5L, 2147483648.0L, -2147483648.51L, -2147483649.0L, 1e30L, 0x1p62L,
                                    -0x1p63L, std::numeric_limits<long double>::infinity(),
                                    std::numeric_limits<long double>::quiet_NaN()}) {
    SCOPED_TRACE(static_cast<double>(outside));
    EXPECT_THROW_MSG(RoundToInt(Ext(outside)), EInvalidOp, "Invalid floating point operation");
  }
}

}  // namespace
}  // namespace gyrel
