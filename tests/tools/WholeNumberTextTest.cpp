// Whole numbers as people write them: plain digits, a decimal point or an
// exponent, each read exactly, never through a double.

#include "WholeNumberText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace gyrel {
namespace {

constexpr std::int64_t kTenTo18 = 1'000'000'000'000'000'000;

TEST(WholeNumberText, ReadsEveryWayOfWritingAWholeNumber) {
  const std::pair<const char*, std::int64_t> cases[] = {
      {"1", 1},
      {"50000", 50000},
      {"007", 7},
      {"1e6", 1'000'000},
      {"1E6", 1'000'000},
      {"1e+6", 1'000'000},
      {"2.5e7", 25'000'000},
      {"1000000.0", 1'000'000},
      {"1000000.", 1'000'000},
      {".5e1", 5},
      {"0.5e1", 5},
      {"50e-1", 5},
      {"5e-0", 5},
      {"1e0000000000000000000000006", 1'000'000},
      {"0.000000000000000000000000001e27", 1},
      {"1000000000000000000", kTenTo18},
      {"1e18", kTenTo18},
      {"1.000000000000000000e18", kTenTo18},
      {"0.000000000000000001e36", kTenTo18},
      // Above 2^53: a double would round these.
      {"9007199254740993", 9'007'199'254'740'993},
      {"9.007199254740993e15", 9'007'199'254'740'993},
      {"999999999999999999", 999'999'999'999'999'999},
      {"9.99999999999999999e17", 999'999'999'999'999'999},
  };
  for (const auto& [text, value] : cases) {
    EXPECT_EQ(ParseWholeNumber(text, 1, kTenTo18), std::optional(value)) << text;
  }
}

TEST(WholeNumberText, RefusesFractionsValuesOutOfRangeAndOtherText) {
  for (const char* text : {
           // A fraction, however small, and however the text is written.
           "2.5", "0.5", "1.5e0", "25e-1", "1e-1", "1.0000000000000000001", "1000000000000000000.5",
           "1.00000000000000000000000000001e18",
           // Out of range: 1.0000000000000001e18 is 10^18 + 100 exactly, not 10^18.
           "0", "0.0", "0e5", "000", "1.0000000000000001e18", "1000000000000000001", "1e19", "9223372036854775807",
           "9223372036854775808", "18446744073709551616", "99999999999999999999", "1e99999999999999999999",
           "1e-99999999999999999999",
           // Not a number of this form.
           "", ".", "e6", ".e6", "1e", "1e+", "1e-", "1ee6", "1e6.0", "1..0", "1.0.0", "+7", "-5", " 7", "7 ", "1 e6",
           "0x10", "1,000", "1_000", "inf", "nan", "1e6x", "\xD9\xA1"}) {
    EXPECT_EQ(ParseWholeNumber(text, 1, kTenTo18), std::nullopt) << text;
  }
}

TEST(WholeNumberText, KeepsToTheGivenRange) {
  EXPECT_EQ(ParseWholeNumber("8", 1, 8), std::optional<std::int64_t>(8));
  EXPECT_EQ(ParseWholeNumber("0.8e1", 1, 8), std::optional<std::int64_t>(8));
  EXPECT_EQ(ParseWholeNumber("9", 1, 8), std::nullopt);
  EXPECT_EQ(ParseWholeNumber("0", 0, 8), std::optional<std::int64_t>(0));
  EXPECT_EQ(ParseWholeNumber("0e-7", 0, 8), std::optional<std::int64_t>(0));
  EXPECT_EQ(ParseWholeNumber("4", 5, 8), std::nullopt);
}

}  // namespace
}  // namespace gyrel
