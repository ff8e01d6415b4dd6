// Six-byte reals as the shortest texts that read back to them.

#include "Real6Text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <optional>
#include <string>
#include <vector>

#include "NumberText.h"
#include "Real6Values.h"

namespace gyrel {
namespace {

Real6 Stored(const char* text) { return ToReal6(*ParseExtended(text, '.')); }

// A text that reads as a value beyond six bytes reads back to none.
bool ReadsBackTo(const std::string& text, Real6 value) {
  const std::optional<Extended> read = ParseExtended(text, '.');
  if (!read) return false;
  try {
    return ToReal6(*read) == value;
  } catch (const EOverflow&) {
    return false;
  }
}

// The significant digits of a %g text: "-0.001495" has 4, "0" has 1.
std::size_t SignificantDigits(const std::string& text) {
  std::string digits;
  for (const char ch : text.substr(0, text.find('e'))) {
    if (ch >= '0' && ch <= '9' && (ch != '0' || !digits.empty())) digits += ch;
  }
  return std::max<std::size_t>(digits.size(), 1);
}

// Each text reads back to its value, and the value's %g text of one digit
// fewer does not.
TEST(Real6Text, ReadsBackAndHasNoDigitToSpare) {
  std::vector<Real6> values = {Real6{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},   // the largest
                               Real6{{0x01, 0x00, 0x00, 0x00, 0x00, 0x80}},   // -2^-128, the smallest in size
                               Real6{{0x81, 0x01, 0x00, 0x00, 0x00, 0x00}}};  // 1 + 2^-39, a last bit
  for (const char* typed : {"0", "1", "-1.5", "0.1", "-0.3", "1e-3", "-0.1495", "2.3", "3.14159265358979", "1.5e38",
                            "123456789012", "-0.33333333333333", "1e20"}) {
    values.push_back(Stored(typed));
  }
  for (const Real6 value : values) {
    const std::string text = Real6Text(value);
    EXPECT_TRUE(ReadsBackTo(text, value)) << testing::PrintToString(value) << ": " << text;
    const std::size_t digits = SignificantDigits(text);
    if (digits > 1) {
      char shorter[40];
      const auto end = std::to_chars(shorter, shorter + sizeof shorter, DoubleOf(value), std::chars_format::general,
                                     static_cast<int>(digits - 1));
      EXPECT_FALSE(ReadsBackTo(std::string(shorter, end.ptr), value)) << testing::PrintToString(value) << ": " << text;
    }
  }
}

// A short decimal is its own shortest text, as %g writes it.
TEST(Real6Text, ShortDecimalsComeBackAsTyped) {
  const struct {
    const char* typed;
    const char* text;
  } kTexts[] = {{"0", "0"},     {"-1.5", "-1.5"},  {"0.1", "0.1"},         {"1e-3", "0.001"}, {"-0.1495", "-0.1495"},
                {"2.3", "2.3"}, {"1e20", "1e+20"}, {"-2.5e-7", "-2.5e-07"}};
  for (const auto& row : kTexts) EXPECT_EQ(Real6Text(Stored(row.typed)), row.text) << row.typed;
}

TEST(Real6Text, IgnoresTheProcessLocale) {
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no German locale here";
  const std::string half = Real6Text(Stored("2.5")), third = Real6Text(Stored("0.33333333333333"));
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(half, "2.5");
  EXPECT_TRUE(ReadsBackTo(third, Stored("0.33333333333333"))) << third;
}

}  // namespace
}  // namespace gyrel
