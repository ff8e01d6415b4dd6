// The integer implementation of extended arithmetic against the x87 itself:
// every operation on millions of random operands shaped to hit the cases
// that are easy to get wrong (carries, cancellations, ties at the 64th bit
// and at the six-byte real's 41st), and at the edges of the format.

#include "PortableExtended.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include "Extended.h"
#include "MathOutcome.h"
#include "Real6Values.h"

namespace gyrel {
namespace {

// Checks integer-only extended arithmetic against the processor's x87 by running both on the same
// operands and comparing raw bits. Operands come from a seeded generator or from fixed tables,
// cross to long double and back by copying their ten bytes, and meet in one bit comparison;
// conversions that may fail are wrapped so that failure is a comparable result too. The random
// tests count or assert failures with the operands printed as hex. This all depends on long double
// being the 64-bit-significand format, hence the assertion that comes first.
static_assert(sizeof(long double) >= 10 && std::numeric_limits<long double>::digits == 64);

// Copies the fields rather than computing a value, so irregular encodings and NaN payloads arrive
// unaltered. The significand goes in bytes 0 to 7 and the sign and exponent in bytes 8 and 9, the
// x87's little-endian memory layout.
NativeExtended ToNative(PortableExtended e) {
  // long double may be wider than ten bytes, and the two copies below fill only the first ten.
  NativeExtended n = 0;
  const std::uint64_t significand = e.Significand();
  const std::uint16_t signAndExponent = e.SignAndExponent();
  std::memcpy(&n, &significand, 8);
  std::memcpy(reinterpret_cast<char*>(&n) + 8, &signAndExponent, 2);
  return n;
}

// The inverse of ToNative. Bytes past the tenth are padding and are not read, so they cannot upset
// a comparison.
PortableExtended FromNative(NativeExtended n) {
  std::uint64_t significand = 0;
  std::uint16_t signAndExponent = 0;
  std::memcpy(&significand, &n, 8);
  std::memcpy(&signAndExponent, reinterpret_cast<const char*>(&n) + 8, 2);
  return PortableExtended::FromFields(signAndExponent, significand);
}

// The hex fields come first because the decimal value alone cannot tell apart encodings of equal
// value. For example, 0000:8000000000000000 and 0001:8000000000000000 are the same number.
std::string Describe(PortableExtended e) {
  char text[80];
  std::snprintf(text, sizeof text, "%04X:%016llX (%.21Lg)", e.SignAndExponent(),
                static_cast<unsigned long long>(e.Significand()), ToNative(e));
  return text;
}

// The same bits, NaNs included.
::testing::AssertionResult SameBits(PortableExtended portable, NativeExtended native) {
  const PortableExtended expected = FromNative(native);
  // Comparing fields instead of values makes +0 differ from -0 and lets a NaN match an identical
  // NaN; the == operator would do the opposite in both cases.
  if (portable.Significand() == expected.Significand() && portable.SignAndExponent() == expected.SignAndExponent()) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "portable " << Describe(portable) << ", x87 " << Describe(expected);
}

// Random extended values, most of them finite, normal and near one another
// in size, with significands often shaped into ties and near ties.
class Operands {
 public:
  explicit Operands(std::uint32_t seed) : random_(seed) {}

  // The integer bit is set before shaping and survives it, which makes the result normal.
  // Exponents are centred on that of 1.0: a spread of 64 gives 2^-32 to 2^32.
  PortableExtended Significant(int exponentSpread) {
    return PortableExtended::FromFields(SignAndExponent(exponentSpread), Shaped(random_() | extended_layout::kIntegerBit));
  }
  // Six-byte reals, as the engine's operands are.
  PortableExtended Real6Like() {
    // A spread of 120 keeps magnitudes near 2^-60 to 2^60, far inside the six-byte range, so this
    // rounding neither overflows nor drops to zero.
    return RoundedToReal6(Significant(120));
  }
  // Anything at all: subnormals, extremes, zeros, infinities, NaNs.
  PortableExtended Edge() {
    std::uint64_t significand = Shaped(random_() | extended_layout::kIntegerBit);
    std::uint16_t exponent;
    switch (random_() % 8) {
      // The shift is 1 to 63, so the integer bit is always cleared as exponent 0 requires, yet at
      // least one bit remains: the largest shift leaves the value 1, the smallest subnormal.
      case 0: exponent = 0; significand >>= 1 + random_() % 63; break;           // subnormal
      case 1: exponent = static_cast<std::uint16_t>(1 + random_() % 80); break;  // smallest normals
      case 2: exponent = static_cast<std::uint16_t>(0x7FFE - random_() % 80); break;
      case 3: exponent = 0; significand = 0; break;                                // zero
      case 4: exponent = 0x7FFF; significand = extended_layout::kIntegerBit; break;  // infinity
      case 5: exponent = 0x7FFF; significand |= extended_layout::kQuietBit; break;   // quiet NaN
      default: return Significant(64);
    }
    return PortableExtended::FromFields(static_cast<std::uint16_t>(exponent | (random_() & 1 ? 0x8000 : 0)), significand);
  }
  // Encodings whose integer bit does not match their exponent: with
  // exponent 0 (pseudo-denormals) and with any other (unnormals,
  // pseudo-zeros, pseudo-infinities and pseudo-NaNs). The engine never
  // makes them; the arithmetic must still treat them as the x87 does.
  PortableExtended Irregular() {
    const std::uint64_t fraction = Shaped(random_()) & ~extended_layout::kIntegerBit;
    std::uint16_t exponent;
    // One time in four the fraction is moved down, giving unnormals with long runs of leading
    // zeros that need a large normalising shift. A result of zero is possible and is then a
    // pseudo-zero or the like.
    std::uint64_t significand = fraction >> (random_() % 4 == 0 ? random_() % 63 : 0);
    switch (random_() % 7) {
      case 0: exponent = 0; significand = fraction | extended_layout::kIntegerBit; break;  // pseudo-denormal
      case 1: exponent = static_cast<std::uint16_t>(1 + random_() % 0x7FFE); break;      // unnormal, any size
      case 2: exponent = static_cast<std::uint16_t>(1 + random_() % 80); break;          // unnormal, tiny
      case 3: exponent = static_cast<std::uint16_t>(1 + random_() % 0x7FFE); significand = 0; break;  // pseudo-zero
      case 4: exponent = 0x7FFF; significand = 0; break;                                  // pseudo-infinity
      case 5: exponent = 0x7FFF; significand = fraction | (random_() & 1 ? 1 : 0); break;  // pseudo-NaN
      default: exponent = static_cast<std::uint16_t>(extended_layout::kExponentBias - 40 + random_() % 80); break;
    }
    return PortableExtended::FromFields(static_cast<std::uint16_t>(exponent | (random_() & 1 ? 0x8000 : 0)), significand);
  }
  // An irregular encoding or, as often, any value at all beside it.
  PortableExtended IrregularOrEdge() { return random_() & 1 ? Irregular() : Edge(); }
  // Hands out the shared generator itself, not a copy, so tests that draw from it directly advance
  // the same sequence as the operand methods.
  std::mt19937_64& Random() { return random_; }

 private:
  std::uint16_t SignAndExponent(int spread) {
    // The modulus is spread + 1 so that both ends are included: a spread of 2 gives the bias minus
    // one, the bias, and the bias plus one.
    const int exponent = extended_layout::kExponentBias - spread / 2 + static_cast<int>(random_() % (spread + 1));
    return static_cast<std::uint16_t>(exponent | (random_() & 1 ? 0x8000 : 0));
  }
  // Low bits set to patterns that make ties at bit 64 (after a shift) and
  // at the 41st significant bit, long runs of ones that carry, and values
  // that already fit in fewer bits.
  std::uint64_t Shaped(std::uint64_t significand) {
    const int low = static_cast<int>(random_() % 64);
    // The mask covers the low bits, from none to 63 of them. Zero is handled apart because
    // shifting a 64-bit value by 64 is undefined. With low = 4 the mask is 0xF, and mask ^ (mask
    // >> 1) below is 0x8, its top bit alone.
    const std::uint64_t mask = low == 0 ? 0 : ~std::uint64_t{0} >> (64 - low);
    switch (random_() % 8) {
      case 0: return significand & ~mask;                          // few significant bits
      case 1: return significand | mask;                           // a run of ones
      case 2: return (significand & ~mask) | (mask ^ (mask >> 1));  // one bit, then zeros
      // A six-byte real keeps 40 significant bits, so 24 of the 64 are dropped. 0x800000 is
      // exactly half of the dropped range, and 0x7FFFFF in the next case is one unit less, which
      // must round down.
      case 3: return (significand & ~std::uint64_t{0xFFFFFF}) | 0x800000;  // six-byte tie
      case 4: return (significand & ~std::uint64_t{0xFFFFFF}) | 0x7FFFFF;
      default: return significand;
    }
  }
  std::mt19937_64 random_;
};

using Binary = std::function<PortableExtended(PortableExtended, PortableExtended)>;
using NativeBinary = std::function<NativeExtended(NativeExtended, NativeExtended)>;

// Pairs the two implementations of one operation under the name used in failure messages. Plain
// function pointers suffice because the lambdas in the table capture nothing.
struct BinaryCase {
  const char* name;
  PortableExtended (*portable)(PortableExtended, PortableExtended);
  NativeExtended (*native)(NativeExtended, NativeExtended);
};

const BinaryCase kBinaryCases[] = {
    {"add", [](PortableExtended a, PortableExtended b) { return a + b; }, [](NativeExtended a, NativeExtended b) { return a + b; }},
    {"subtract", [](PortableExtended a, PortableExtended b) { return a - b; }, [](NativeExtended a, NativeExtended b) { return a - b; }},
    {"multiply", [](PortableExtended a, PortableExtended b) { return a * b; }, [](NativeExtended a, NativeExtended b) { return a * b; }},
    {"divide", [](PortableExtended a, PortableExtended b) { return a / b; }, [](NativeExtended a, NativeExtended b) { return a / b; }},
};

// Runs `count` pairs from `draw` through every operation; stops at the
// first few differences so that a fault reads as a short list.
void CompareBinary(int count, const std::function<PortableExtended(Operands&)>& draw, std::uint32_t seed) {
  // Constructed before any native arithmetic and kept alive to the end of the function, so that it
  // covers every x87 result computed in the loops.
  const native::X87Precision precision;
  // Shared by all four operations and never reseeded, so each operation sees different pairs.
  // Changing the order of the table or the count changes which operands the later operations get.
  Operands operands(seed);
  for (const BinaryCase& op : kBinaryCases) {
    // Counted afresh for each operation, so one that is badly broken does not keep the others from
    // running.
    int failures = 0;
    for (int i = 0; i < count && failures < 5; ++i) {
      // The declarators are evaluated in order, so a is always drawn before b and a seed keeps
      // giving the same pairs.
      const PortableExtended a = draw(operands), b = draw(operands);
      const auto result = SameBits(op.portable(a, b), op.native(ToNative(a), ToNative(b)));
      if (!result) {
        ++failures;
        ADD_FAILURE() << op.name << " of " << Describe(a) << " and " << Describe(b) << ": " << result.message();
      }
    }
  }
}

TEST(PortableExtended, ArithmeticOfSixByteOperands) {
  CompareBinary(400000, [](Operands& o) { return o.Real6Like(); }, 1);
}

TEST(PortableExtended, ArithmeticOfFullSignificandsNearInSize) {
  // Exponents within 64 of each other: every alignment, and cancellation.
  CompareBinary(400000, [](Operands& o) { return o.Significant(64); }, 2);
  // With three possible exponents the operands differ by at most two binary places, so subtraction
  // often cancels leading bits and must renormalise.
  CompareBinary(200000, [](Operands& o) { return o.Significant(2); }, 3);
}

TEST(PortableExtended, ArithmeticAtTheEdgesOfTheFormat) {
  CompareBinary(300000, [](Operands& o) { return o.Edge(); }, 4);
}

TEST(PortableExtended, ArithmeticOfIrregularEncodings) {
  CompareBinary(200000, [](Operands& o) { return o.IrregularOrEdge(); }, 11);
}

TEST(PortableExtended, SquareRoot) {
  const native::X87Precision precision;
  Operands operands(5);
  int failures = 0;
  for (int i = 0; i < 1000000 && failures < 5; ++i) {
    // Every fourth value is an edge case and may be negative, which exercises the invalid result.
    // The others are made positive, and their spread covers odd and even exponents, which a square
    // root has to treat differently.
    PortableExtended a = i % 4 == 0 ? operands.Edge() : Abs(operands.Significant(i % 2 ? 200 : 2));
    if (i % 16 == 1) {
      // A square of a 32-bit number, give or take a unit: exact roots and
      // the remainders next to them.
      const std::uint64_t root = (operands.Random()() & 0xFFFFFFFF) | std::uint64_t{1} << 31;
      // root lies in 2^31 to 2^32 - 1, so its half is below 2^31 and the square below 2^62, which
      // fits a signed 64-bit integer. The remainder is cast to signed before 1 is taken away,
      // giving -1, 0 or 1 rather than a wrapped unsigned number.
      a = PortableExtended(static_cast<std::int64_t>(root >> 1) * static_cast<std::int64_t>(root >> 1) +
                           static_cast<std::int64_t>(operands.Random()() % 3) - 1);
    }
    const auto result = SameBits(Sqrt(a), native::Sqrt(ToNative(a)));
    if (!result) {
      ++failures;
      ADD_FAILURE() << "sqrt of " << Describe(a) << ": " << result.message();
    }
  }
}

// No precision object is needed here, since comparing does not round.
TEST(PortableExtended, Comparisons) {
  Operands operands(6);
  for (int i = 0; i < 1000000; ++i) {
    const PortableExtended a = i % 3 ? operands.Edge() : operands.Real6Like();
    // Equal values, equal magnitudes of either sign, and neighbours.
    PortableExtended b = i % 5 == 0 ? a : i % 5 == 1 ? -a : i % 3 ? operands.Edge() : operands.Real6Like();
    // Replaces b whatever was chosen above. A significand of all ones is left out because adding
    // one would wrap it to zero. From an infinity this step makes a signalling NaN, and from zero
    // the smallest subnormal.
    if (i % 7 == 0 && ~a.Significand() != 0) b = PortableExtended::FromFields(a.SignAndExponent(), a.Significand() + 1);
    const NativeExtended x = ToNative(a), y = ToNative(b);
    // All six operators are checked because none follows from another once NaNs appear: with an
    // unordered pair both < and >= are false, and only != is true.
    ASSERT_EQ(a == b, x == y) << Describe(a) << " == " << Describe(b);
    ASSERT_EQ(a != b, x != y) << Describe(a) << " != " << Describe(b);
    ASSERT_EQ(a < b, x < y) << Describe(a) << " < " << Describe(b);
    ASSERT_EQ(a <= b, x <= y) << Describe(a) << " <= " << Describe(b);
    ASSERT_EQ(a > b, x > y) << Describe(a) << " > " << Describe(b);
    ASSERT_EQ(a >= b, x >= y) << Describe(a) << " >= " << Describe(b);
  }
}

TEST(PortableExtended, NegateAndAbs) {
  Operands operands(7);
  for (int i = 0; i < 100000; ++i) {
    const PortableExtended a = operands.Edge();
    // Bits are compared so that the sign of zeros and NaNs counts. Negating by subtracting from
    // zero would turn +0 into +0 instead of -0 and fail here.
    ASSERT_TRUE(SameBits(-a, -ToNative(a)));
    ASSERT_TRUE(SameBits(Abs(a), native::Abs(ToNative(a))));
  }
}

TEST(PortableExtended, RoundToInt) {
  const native::X87Precision precision;
  Operands operands(8);
  for (int i = 0; i < 1000000; ++i) {
    PortableExtended a;
    switch (i % 4) {
      case 0: a = operands.Edge(); break;
      case 1: a = operands.Significant(72); break;  // up to 2^36: in range and beyond
      case 2: {  // halves and near halves below 2^33
        // whole runs from -2^33 to 2^33 - 1, so its half reaches about twice the 32-bit range on
        // either side and both successes and failures occur. For whole = 5 the value is 2.5, or
        // 2.5 with 2^-40 added or taken away, according to i % 3.
        const std::int64_t whole = static_cast<std::int64_t>(operands.Random()() % (std::uint64_t{1} << 34)) -
                                   (std::int64_t{1} << 33);
        a = PortableExtended(whole) / PortableExtended(2) + PortableExtended(static_cast<std::int32_t>(i % 3) - 1) /
                                                              PortableExtended(std::int64_t{1} << 40);
        break;
      }
      default: a = operands.Real6Like();
    }
    const auto portable = Outcome([&] { return RoundToInt(a); });
    // The variable does not hide the namespace of the same name: a name followed by :: is looked
    // up among namespaces and types only.
    const auto native = Outcome([&] { return native::RoundToInt(ToNative(a)); });
    ASSERT_EQ(portable, native) << Describe(a);
  }
}

TEST(PortableExtended, RoundToIntAtTheEndsOfTheRange) {
  // Expected results are written out, with nullopt for a failed conversion. Ties go to the even
  // integer, so the ends differ: 2147483647.5 would become 2147483648 and fails, while
  // -2147483648.5 becomes -2147483648 and fits. The minimum is written as -2147483647 - 1 because
  // 2147483648 is not an int literal.
  const struct {
    NativeExtended value;
    std::optional<std::int32_t> expected;
  } cases[] = {
      {2.5L, 2}, {3.5L, 4}, {-2.5L, -2}, {0.5L, 0}, {-0.5L, 0}, {0.75L, 1}, {-0.75L, -1},
      {2147483647.0L, 2147483647}, {2147483647.5L, std::nullopt}, {2147483647.4L, 2147483647},
      {-2147483648.0L, -2147483647 - 1}, {-2147483648.5L, -2147483647 - 1}, {-2147483648.6L, std::nullopt},
      {0x1p62L, std::nullopt}, {std::numeric_limits<NativeExtended>::infinity(), std::nullopt},
      {std::numeric_limits<NativeExtended>::quiet_NaN(), std::nullopt},
  };
  for (const auto& c : cases) {
    // Both implementations are held to the table, so a mistake common to the two would still show.
    EXPECT_EQ(Outcome([&] { return RoundToInt(FromNative(c.value)); }), c.expected) << Describe(FromNative(c.value));
    EXPECT_EQ(Outcome([&] { return native::RoundToInt(c.value); }), c.expected) << Describe(FromNative(c.value));
  }
}

TEST(PortableExtended, SixByteStoreAndLoad) {
  Operands operands(9);
  for (int i = 0; i < 1000000; ++i) {
    // A spread of 270 reaches 2^-135 to 2^135, past both ends of the six-byte range, so overflow
    // and results too small to store are drawn as well as ordinary values.
    const PortableExtended a = i % 4 ? operands.Significant(270) : operands.Edge();
    const auto portable = Outcome([&] { return ToReal6(a); });
    const auto native = Outcome([&] { return native::ToReal6(ToNative(a)); });
    ASSERT_EQ(portable, native) << Describe(a);
    if (!portable) {
      // Whenever the store fails, rounding must fail too, and with EOverflow. The loop then moves
      // on, because there are no stored bytes to dereference.
      EXPECT_THROW(RoundedToReal6(a), EOverflow);
      continue;
    }
    // Rounding must equal a store followed by a load. The bytes have just been found equal to the
    // native ones, so only the rounding is in question here; the next line tests the portable load
    // by itself.
    ASSERT_TRUE(SameBits(RoundedToReal6(a), native::FromReal6(*portable))) << Describe(a);
    ASSERT_TRUE(SameBits(PortableExtended::FromReal6(*portable), native::FromReal6(*portable)));
  }
}

TEST(PortableExtended, SixByteStoreOfTiesAndLimits) {
  // With 40 significant bits, neighbouring six-byte reals just above 1.0 are 2^-39 apart, so 2^-40
  // is the tie. Just below 2^127 they are 2^87 apart, which makes 2^127 - 2^87 the largest and
  // 2^127 - 2^86 the tie above it.
  const struct {
    const char* name;
    NativeExtended value;
  } cases[] = {
      {"a tie at the 41st bit goes away from zero", 1.0L + 0x1p-40L},
      {"below the tie is kept", 1.0L + 0x1p-40L - 0x1p-63L},
      {"a negative tie", -(1.0L + 0x1p-40L)},
      {"rounding carries into the exponent", 2.0L - 0x1p-41L},
      {"the largest six-byte real", 0x1p127L - 0x1p87L},
      {"rounds up to 2^127", 0x1p127L - 0x1p86L},
      {"smallest six-byte real", 0x1p-128L},
      {"rounds up to the smallest", 0x1p-129L + 0x1p-130L + 0x1p-169L},
      {"below the smallest", 0x1p-129L},
      {"negative zero", -0.0L},
      {"1e38", 1e38L},
  };
  for (const auto& c : cases) {
    const PortableExtended a = FromNative(c.value);
    EXPECT_EQ(Outcome([&] { return ToReal6(a); }), Outcome([&] { return native::ToReal6(c.value); })) << c.name;
  }
  // Fixed bytes pin down the layout, which agreement between the two implementations would not do.
  EXPECT_EQ(ToReal6(PortableExtended(1.5)), (Real6{{0x81, 0x00, 0x00, 0x00, 0x00, 0x40}}));
  // The two limits behave differently: a value that rounds up to 2^127 throws, while one below the
  // smallest magnitude quietly becomes zero.
  EXPECT_THROW(ToReal6(FromNative(0x1p127L - 0x1p86L)), EOverflow);
  EXPECT_EQ(ToReal6(FromNative(0x1p-129L)), Real6{});
}

TEST(PortableExtended, ExactConversions) {
  Operands operands(10);
  for (int i = 0; i < 1000000; ++i) {
    // The signed shift by 0 to 63 spreads values over all magnitudes and keeps the sign; a shift
    // of 63 leaves 0 or -1. Any 64-bit integer fits the 64-bit significand exactly, so no rounding
    // is involved.
    const std::int64_t wide = static_cast<std::int64_t>(operands.Random()()) >> (operands.Random()() % 64);
    const std::int32_t narrow = static_cast<std::int32_t>(wide);
    std::uint64_t bits = operands.Random()();
    // Clears the eleven exponent bits and keeps the sign and fraction. Such doubles become normal
    // numbers in the extended format, whose exponent range is far wider, so they have to be
    // normalised.
    if (i % 8 == 0) bits &= 0x800FFFFFFFFFFFFF;  // subnormal doubles
    const double d = std::bit_cast<double>(bits);
    ASSERT_TRUE(SameBits(PortableExtended(wide), static_cast<NativeExtended>(wide)));
    ASSERT_TRUE(SameBits(PortableExtended(narrow), static_cast<NativeExtended>(narrow)));
    if (std::isnan(d)) {
      // For a NaN only its kind is checked, not its payload or quiet bit.
      ASSERT_TRUE(PortableExtended(d).IsNaN());
    } else {
      ASSERT_TRUE(SameBits(PortableExtended(d), static_cast<NativeExtended>(d))) << bits;
    }
  }
  const std::int64_t extremes[] = {0, 1, -1, std::numeric_limits<std::int64_t>::min(),
                                   std::numeric_limits<std::int64_t>::max()};
  for (const std::int64_t v : extremes) EXPECT_TRUE(SameBits(PortableExtended(v), static_cast<NativeExtended>(v)));
  const double doubles[] = {0.0, -0.0, std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  for (const double v : doubles) EXPECT_TRUE(SameBits(PortableExtended(v), static_cast<NativeExtended>(v)));
}

TEST(PortableExtended, SignedZerosAndSpecials) {
  const native::X87Precision precision;
  const NativeExtended inf = std::numeric_limits<NativeExtended>::infinity();
  const NativeExtended values[] = {0.0L, -0.0L, 1.0L, -1.0L, inf, -inf, std::numeric_limits<NativeExtended>::quiet_NaN(),
                                   std::numeric_limits<NativeExtended>::denorm_min(), std::numeric_limits<NativeExtended>::min(),
                                   std::numeric_limits<NativeExtended>::max(), -std::numeric_limits<NativeExtended>::max()};
  for (const NativeExtended x : values) {
    // Every ordered pair is tried, each value with itself included, which brings in inf - inf, 0 *
    // inf and 0 / 0, as well as overflow from max + max and underflow from the product of two
    // smallest subnormals.
    for (const NativeExtended y : values) {
      for (const BinaryCase& op : kBinaryCases) {
        EXPECT_TRUE(SameBits(op.portable(FromNative(x), FromNative(y)), op.native(x, y)))
            << op.name << " of " << Describe(FromNative(x)) << " and " << Describe(FromNative(y));
      }
    }
    EXPECT_TRUE(SameBits(Sqrt(FromNative(x)), native::Sqrt(x))) << "sqrt of " << Describe(FromNative(x));
  }
}

// The square root, comparisons and conversions of the encodings the x87
// calls invalid (an invalid operation: the indefinite NaN, unordered, a
// failed conversion) or reads as subnormals, against the x87 itself.
TEST(PortableExtended, SquareRootComparisonsAndConversionsOfIrregularEncodings) {
  const native::X87Precision precision;
  Operands operands(12);
  int failures = 0;
  for (int i = 0; i < 100000 && failures < 5; ++i) {
    // Half the pairs have two irregular operands for certain; in the rest b may also be a regular
    // edge value, so mixed comparisons are covered.
    const PortableExtended a = operands.Irregular(), b = i % 2 ? operands.Irregular() : operands.IrregularOrEdge();
    const NativeExtended x = ToNative(a), y = ToNative(b);
    const auto sqrt = SameBits(Sqrt(a), native::Sqrt(x));
    const struct {
      const char* name;
      bool portable, native;
    } comparisons[] = {
        {"==", a == b, x == y}, {"!=", a != b, x != y}, {"<", a < b, x < y},
        {"<=", a <= b, x <= y}, {">", a > b, x > y},    {">=", a >= b, x >= y},
    };
    const auto stored = Outcome([&] { return ToReal6(a); });
    const auto rounded = Outcome([&] { return RoundedToReal6(a); });
    const auto nativeRounded = Outcome([&] { return native::RoundedToReal6(x); });
    // Equal when both failed or both gave the same bits. The first test guards the dereferences:
    // once the two agree on having a value and rounded has one, nativeRounded does too.
    const bool roundedSame = rounded.has_value() == nativeRounded.has_value() &&
                             (!rounded || SameBits(*rounded, *nativeRounded));
    const auto integer = Outcome([&] { return RoundToInt(a); });
    bool same = sqrt && stored == Outcome([&] { return native::ToReal6(x); }) && roundedSame &&
                integer == Outcome([&] { return native::RoundToInt(x); });
    for (const auto& c : comparisons) same = same && c.portable == c.native;
    // Everything is computed quietly first, and the expectations below run only after a mismatch.
    // Several differences for one pair therefore count as a single failure towards the limit of
    // five.
    if (same) continue;
    ++failures;
    if (!sqrt) ADD_FAILURE() << "sqrt of " << Describe(a) << ": " << sqrt.message();
    for (const auto& c : comparisons) EXPECT_EQ(c.portable, c.native) << Describe(a) << " " << c.name << " " << Describe(b);
    EXPECT_EQ(stored, Outcome([&] { return native::ToReal6(x); })) << "ToReal6 of " << Describe(a);
    EXPECT_TRUE(roundedSame) << "RoundedToReal6 of " << Describe(a);
    EXPECT_EQ(integer, Outcome([&] { return native::RoundToInt(x); })) << "RoundToInt of " << Describe(a);
  }
}

// Each kind of irregular encoding, beside every kind of value, through
// every operation: among them the square root of an unnormal and the
// division by a pseudo-zero, which must give the x87's answers rather than
// hang or trap.
TEST(PortableExtended, IrregularEncodingsBesideSpecials) {
  const native::X87Precision precision;
  // Given as raw fields because no long double literal can spell these encodings. The
  // pseudo-denormal and the entry with exponent 1 have different bits but must compare equal, as
  // exponent 0 is read with the scale of exponent 1.
  const struct {
    const char* name;
    std::uint16_t signAndExponent;
    std::uint64_t significand;
  } values[] = {
      {"unnormal near 1", 0x3FFF, 0x4000000000000001},
      {"negative unnormal", 0xBFFF, 0x0000000000000003},
      {"smallest unnormal", 0x0001, 0x0000000000000001},
      {"pseudo-zero", 0x3FFF, 0},
      {"pseudo-infinity", 0x7FFF, 0},
      {"pseudo-NaN", 0xFFFF, 0x4000000000000000},
      {"pseudo-denormal", 0x0000, 0x8000000000000000},
      {"negative pseudo-denormal", 0x8000, 0xC000000000000001},
      {"one", 0x3FFF, 0x8000000000000000},
      {"the same value as the pseudo-denormal", 0x0001, 0x8000000000000000},
      {"subnormal", 0x0000, 0x0000000000000001},
      {"zero", 0x0000, 0},
      {"negative zero", 0x8000, 0},
      {"infinity", 0x7FFF, 0x8000000000000000},
      {"quiet NaN", 0x7FFF, 0xC000000000000001},
      {"signalling NaN", 0xFFFF, 0x8000000000000001},
  };
  for (const auto& x : values) {
    const PortableExtended a = PortableExtended::FromFields(x.signAndExponent, x.significand);
    EXPECT_TRUE(SameBits(Sqrt(a), native::Sqrt(ToNative(a)))) << "sqrt of " << x.name;
    EXPECT_EQ(Outcome([&] { return RoundToInt(a); }), Outcome([&] { return native::RoundToInt(ToNative(a)); }))
        << "RoundToInt of " << x.name;
    EXPECT_EQ(Outcome([&] { return ToReal6(a); }), Outcome([&] { return native::ToReal6(ToNative(a)); }))
        << "ToReal6 of " << x.name;
    // All ordered pairs are needed, since operand order matters for subtraction and division and
    // can matter for which NaN is returned.
    for (const auto& y : values) {
      const PortableExtended b = PortableExtended::FromFields(y.signAndExponent, y.significand);
      for (const BinaryCase& op : kBinaryCases) {
        EXPECT_TRUE(SameBits(op.portable(a, b), op.native(ToNative(a), ToNative(b))))
            << op.name << " of " << x.name << " and " << y.name;
      }
      EXPECT_EQ(a == b, ToNative(a) == ToNative(b)) << x.name << " == " << y.name;
      EXPECT_EQ(a < b, ToNative(a) < ToNative(b)) << x.name << " < " << y.name;
      // Checked besides < because it is not its negation: both are false when either operand is a
      // NaN or an encoding the x87 calls invalid.
      EXPECT_EQ(a >= b, ToNative(a) >= ToNative(b)) << x.name << " >= " << y.name;
    }
  }
}

}  // namespace
}  // namespace gyrel
