// Decimal texts to extended values without the x87, against the x87's own
// strtold: random texts over the whole range, exact halfway points between
// two neighbours and texts just beside them, very long digit strings,
// subnormals and the limits of the range.

#include "DecimalToExtended.h"

#include <gtest/gtest.h>

#include <locale.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "ExtendedOfLongDouble.h"

namespace gyrel {
namespace {

long double Strtold(const std::string& text) {
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
  return strtold_l(text.c_str(), nullptr, cLocale);
}

// The text as strtold reads it: sign, digits, 'e', exponent.
std::string Spelt(const DecimalNumber& number) {
  return (number.negative ? "-" : "") + (number.digits.empty() ? "0" : number.digits) + "e" +
         std::to_string(number.exponent);
}

::testing::AssertionResult AgreesWithStrtold(const DecimalNumber& number) {
  const PortableExtended converted = NearestExtended(number);
  const ExtendedFields expected = FieldsOfLongDouble(Strtold(Spelt(number)));
  if (converted.Significand() == expected.significand && converted.SignAndExponent() == expected.signAndExponent) {
    return ::testing::AssertionSuccess();
  }
  char text[96];
  std::snprintf(text, sizeof text, "%04X:%016llX, strtold %04X:%016llX", converted.SignAndExponent(),
                static_cast<unsigned long long>(converted.Significand()), expected.signAndExponent,
                static_cast<unsigned long long>(expected.significand));
  return ::testing::AssertionFailure() << Spelt(number).substr(0, 200) << ": " << text;
}

// Decimal digits of a natural number held as a decimal string, times k.
std::string TimesSmall(const std::string& digits, int k) {
  std::string result(digits.size(), '0');
  int carry = 0;
  for (std::size_t i = digits.size(); i-- > 0;) {
    const int d = (digits[i] - '0') * k + carry;
    result[i] = static_cast<char>('0' + d % 10);
    carry = d / 10;
  }
  while (carry > 0) {
    result.insert(result.begin(), static_cast<char>('0' + carry % 10));
    carry /= 10;
  }
  return result;
}

// odd * 2^power exactly, as digits and a power of ten: for a negative
// power, odd * 5^-power * 10^power.
DecimalNumber Exactly(std::uint64_t odd, int power, bool negative) {
  DecimalNumber number{negative, std::to_string(odd), 0};
  for (int i = 0; i < power; ++i) number.digits = TimesSmall(number.digits, 2);
  for (int i = 0; i < -power; ++i) number.digits = TimesSmall(number.digits, 5);
  number.exponent = power < 0 ? power : 0;
  return number;
}

TEST(NearestExtended, RandomTextsAgreeWithStrtold) {
  std::mt19937_64 random(11);
  for (int i = 0; i < 200000; ++i) {
    DecimalNumber number;
    number.negative = random() & 1;
    const int length = 1 + static_cast<int>(random() % (i % 10 == 0 ? 60 : 22));
    for (int d = 0; d < length; ++d) number.digits += static_cast<char>('0' + random() % 10);
    // Mostly ordinary sizes, some near the ends of the range.
    number.exponent = i % 100 == 0 ? static_cast<std::int64_t>(random() % 9900) - 4960
                                   : static_cast<std::int64_t>(random() % 90) - 60;
    ASSERT_TRUE(AgreesWithStrtold(number));
  }
}

TEST(NearestExtended, HalfwayPointsAndTheirNeighbours) {
  // A 65-bit odd significand is halfway between two 64-bit ones: ties go
  // to the even one, and a last digit more or less decides for the nearer.
  std::mt19937_64 random(12);
  for (int i = 0; i < 3000; ++i) {
    const std::uint64_t top = random() | std::uint64_t{1} << 63;
    // odd = 2 * top + 1 does not fit 64 bits; spell (2 top + 1) 2^p as
    // top * 2^(p+1) + 2^p.
    const int power = static_cast<int>(random() % 240) - 170;
    DecimalNumber high = Exactly(top, power + 1, false);
    const DecimalNumber half = Exactly(1, power, false);
    // Add the two digit strings, aligned at their powers of ten.
    const std::int64_t exponent = std::min(high.exponent, half.exponent);
    std::string a = high.digits + std::string(static_cast<std::size_t>(high.exponent - exponent), '0');
    std::string b = half.digits + std::string(static_cast<std::size_t>(half.exponent - exponent), '0');
    if (a.size() < b.size()) std::swap(a, b);
    b.insert(b.begin(), a.size() - b.size(), '0');
    std::string sum(a.size(), '0');
    int carry = 0;
    for (std::size_t k = a.size(); k-- > 0;) {
      const int d = (a[k] - '0') + (b[k] - '0') + carry;
      sum[k] = static_cast<char>('0' + d % 10);
      carry = d / 10;
    }
    if (carry) sum.insert(sum.begin(), '1');
    const DecimalNumber tie{i % 2 == 1, sum, exponent};
    ASSERT_TRUE(AgreesWithStrtold(tie));
    DecimalNumber above = tie;
    above.digits += "0000000000000000000001";
    above.exponent -= 22;
    ASSERT_TRUE(AgreesWithStrtold(above));
    DecimalNumber below = tie;  // the tie's last digit is 5 (or it ends in zeros): one less, then nines
    below.digits += std::string(30, '0');
    below.exponent -= 30;
    for (std::size_t k = below.digits.size(); k-- > 0;) {
      if (below.digits[k] != '0') {
        --below.digits[k];
        break;
      }
      below.digits[k] = '9';
    }
    ASSERT_TRUE(AgreesWithStrtold(below));
  }
}

TEST(NearestExtended, LongDigitStrings) {
  std::mt19937_64 random(13);
  const DecimalNumber tie = Exactly(0x1FFFFFFFFFFFFFFF, -64, false);  // halfway, many digits
  const std::size_t runs[] = {100, 1000, 11000, 12000, 13000, 30000};
  for (const std::size_t zeros : runs) {
    SCOPED_TRACE(zeros);
    DecimalNumber above = tie;  // a one far down decides against the tie
    above.digits += std::string(zeros, '0') + "1";
    above.exponent -= static_cast<std::int64_t>(zeros) + 1;
    EXPECT_TRUE(AgreesWithStrtold(above));
    DecimalNumber padded = tie;  // zeros alone do not
    padded.digits += std::string(zeros, '0');
    padded.exponent -= static_cast<std::int64_t>(zeros);
    EXPECT_TRUE(AgreesWithStrtold(padded));
    DecimalNumber leading{false, std::string(zeros, '0') + tie.digits, tie.exponent};
    EXPECT_TRUE(AgreesWithStrtold(leading));
    DecimalNumber noise{true, "", -static_cast<std::int64_t>(zeros) + 20};
    for (std::size_t d = 0; d < zeros; ++d) noise.digits += static_cast<char>('0' + random() % 10);
    EXPECT_TRUE(AgreesWithStrtold(noise));
  }
}

TEST(NearestExtended, TheLongestHalfwayPoint) {
  // 5 * 2^-16446 lies halfway between the subnormals 2 and 3 times 2^-16445
  // and has about 11 500 significant digits, all of which decide: it goes
  // down to the even one, a last one more sends it up.
  const DecimalNumber tie = Exactly(5, -16446, false);
  ASSERT_GT(tie.digits.size(), 11000u);
  EXPECT_TRUE(AgreesWithStrtold(tie));
  EXPECT_EQ(NearestExtended(tie).Significand(), 2u);
  DecimalNumber above = tie;
  above.digits += "1";
  --above.exponent;
  EXPECT_TRUE(AgreesWithStrtold(above));
  EXPECT_EQ(NearestExtended(above).Significand(), 3u);
}

TEST(NearestExtended, EndsOfTheRange) {
  const DecimalNumber cases[] = {
      {false, "11897314953572317650", 4912},   // near the largest finite value
      {false, "118973149535723176502", 4911},  // just above it: an infinity
      {false, "1189731495357231765", 4913},
      {true, "1", 4933},
      {false, "1", 4932},
      {false, "36451995318824746025", -4970},  // the smallest subnormal
      {false, "18225997659412373012", -4970},  // half of it: a tie, to even (zero)
      {false, "18225997659412373013", -4970},  // just above half: the smallest
      {true, "1", -4951},
      {false, "1", -4952},
      {false, "1", -4953},
      {false, "33621031431120935063", -4951},  // the smallest normal value
      {false, "33621031431120935062", -4951},  // just below: a subnormal rounding up
      {false, "9", -4950},
      {false, "", 0},
      {true, "000", 5},
      {false, "0", 999999999},
  };
  for (const DecimalNumber& number : cases) EXPECT_TRUE(AgreesWithStrtold(number));
}

}  // namespace
}  // namespace gyrel
