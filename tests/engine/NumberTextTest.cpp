/*
 * Checks reading numbers from text and writing them with fixed decimals, using long double values
 * as the expected results. A table of texts drives one parameterised test for the accepted and
 * rejected forms. Separate tests cover exponents beyond the range, independence from the C locale,
 * and the separator and rounding of the output.
 */
#include "NumberText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <ostream>

#include "ExtendedOfLongDouble.h"
#include "PrintedValues.h"

namespace gyrel {
namespace {

// An empty value means that the text must be rejected.
struct TextCase {
  const char* text;
  char separator;
  std::optional<long double> value;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe a failing case.
void PrintTo(const TextCase& c, std::ostream* out) {
  *out << testing::PrintToString(c.text) << " with the separator '" << c.separator << "': "
       << (c.value ? NumberText(*c.value) : std::string("not a number"));
}

class ParseExtendedTable : public testing::TestWithParam<TextCase> {};

TEST_P(ParseExtendedTable, ReadsTheGrammar) {
  const TextCase& c = GetParam();
  const std::optional<Extended> value = ParseExtended(c.text, c.separator);
  // Stops here if just one side has a value, so both can be dereferenced below.
  ASSERT_EQ(value.has_value(), c.value.has_value()) << '"' << c.text << '"';
  if (value) {
    EXPECT_EQ(*value, Ext(*c.value)) << '"' << c.text << '"';
    // Equality cannot tell -0.0 from 0.0, so the sign is compared separately; the "-." case
    // depends on this.
    EXPECT_EQ(std::signbit(ToLongDouble(*value)), std::signbit(*c.value)) << '"' << c.text << '"';
  }
}

constexpr auto kNone = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    Table, ParseExtendedTable,
    testing::Values(TextCase{"1.5", '.', 1.5L}, TextCase{"1,5", ',', 1.5L}, TextCase{"  -2.25  ", '.', -2.25L},
                    TextCase{"+7", '.', 7.0L}, TextCase{".5", '.', 0.5L}, TextCase{"5.", '.', 5.0L},
                    TextCase{".", '.', 0.0L},  // a lone separator reads as zero
                    TextCase{"-.", '.', -0.0L}, TextCase{"9E99", '.', 9e99L}, TextCase{"1e-3", '.', 1e-3L},
                    TextCase{"2E+2", '.', 200.0L}, TextCase{"3e", '.', 3.0L},  // no exponent digits: 0
                    TextCase{"3e+", '.', 3.0L}, TextCase{"e5", '.', kNone}, TextCase{"", '.', kNone},
                    TextCase{"   ", '.', kNone}, TextCase{"-", '.', kNone}, TextCase{"+", '.', kNone},
                    TextCase{"abc", '.', kNone}, TextCase{"1.5", ',', kNone}, TextCase{"1,5", '.', kNone},
                    TextCase{"1..5", '.', kNone}, TextCase{"1.5.", '.', kNone}, TextCase{"--1", '.', kNone},
                    TextCase{"1 5", '.', kNone}, TextCase{"1e5x", '.', kNone}, TextCase{"0x10", '.', kNone},
                    TextCase{"\t1", '.', kNone}, TextCase{"inf", '.', kNone}, TextCase{"nan", '.', kNone},
                    // 0.1 is rounded once, to the nearest extended value
                    TextCase{"0.1", '.', 0.1L}, TextCase{"0,1", ',', 0.1L}),
    [](const testing::TestParamInfo<TextCase>& info) {
      // The text spelt with letters and digits only, behind the case number.
      std::string name = std::to_string(info.index) + "_";
      // Test names must be unique and may hold only letters, digits and underscores. "1.5" appears
      // twice, as 0_1dot5 and 19_1dot5_commaSeparator. A table text with any other punctuation
      // needs its own case here, since the default copies the character unchanged.
      for (const char ch : std::string(info.param.text)) {
        switch (ch) {
          case '.': name += "dot"; break;
          case ',': name += "comma"; break;
          case '-': name += "minus"; break;
          case '+': name += "plus"; break;
          case ' ': name += "space"; break;
          case '\t': name += "tab"; break;
          default: name += ch;
        }
      }
      return name + (info.param.separator == ',' ? "_commaSeparator" : "");
    });

// Too large a number reads as infinity and too small a one as zero; neither is rejected.
TEST(ParseExtended, BeyondTheExtendedRange) {
  EXPECT_EQ(ParseExtended("1e99999", '.'), Ext(std::numeric_limits<long double>::infinity()));
  EXPECT_EQ(ParseExtended("-1e99999", '.'), Ext(-std::numeric_limits<long double>::infinity()));
  EXPECT_EQ(ParseExtended("1e-99999", '.'), Ext(0.0L));
  // This exponent does not fit in a 64-bit integer, yet must still act as a huge one.
  EXPECT_EQ(ParseExtended("1e99999999999999999999999999", '.'), Ext(std::numeric_limits<long double>::infinity()));
  EXPECT_EQ(ParseExtended("1e-99999999999999999999999999", '.'), Ext(0.0L));
  // The digits alone are 10^-5001, below the extended range, and 10^5001 is above it, yet together
  // they make exactly 1. Digits and exponent therefore have to be combined before either is judged
  // out of range.
  const std::string longText = "0." + std::string(5000, '0') + "1e5001";
  EXPECT_EQ(ParseExtended(longText, '.'), Ext(1.0L));
}

TEST(ParseExtended, IgnoresTheProcessLocale) {
  // A program may have switched the C library to the user's locale; the
  // separator given is the only one that counts.
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  // A null result means the locale is not installed and the current one is unchanged, so skipping
  // leaves nothing to restore.
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no German locale here";
  EXPECT_EQ(ParseExtended("2.5", '.'), Ext(2.5L));
  EXPECT_EQ(ParseExtended("2,5", ','), Ext(2.5L));
  EXPECT_EQ(FormatFixed(2.5L, 1, '.'), "2.5");
  // The locale belongs to the whole process, so it is put back for later tests. The checks above
  // are non-fatal, so a mismatch still reaches this line.
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(FormatFixed, UsesTheSeparatorGiven) {
  EXPECT_EQ(FormatFixed(1.5L, 1, '.'), "1.5");
  EXPECT_EQ(FormatFixed(1.5L, 1, ','), "1,5");
  EXPECT_EQ(FormatFixed(-0.25L, 2, ','), "-0,25");
  // 1.25 is exact in binary, so this is a true tie between 1.2 and 1.3.
  EXPECT_EQ(FormatFixed(1.25L, 1, '.'), "1.2");  // the nearest, ties to even
  // With no decimals, the separator is left out too.
  EXPECT_EQ(FormatFixed(3.0L, 0, ','), "3");
}

}  // namespace
}  // namespace gyrel
