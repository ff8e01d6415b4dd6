// The number-text grammar: ParseExtended accepts exactly the texts of a
// grammar written out here on its own, the separator changes nothing but
// itself, and a minus sign in front negates.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ExtendedOfLongDouble.h"
#include "FuzzCheck.h"
#include "NumberText.h"

namespace {

using gyrel::fuzz::Check;

// spaces, sign, digits with at most one separator (at least one of them),
// an exponent letter with an optional sign and digits, spaces.
bool Accepted(std::string_view text, char separator) {
  std::size_t i = 0;
  const auto digits = [&] {
    std::size_t count = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++count;
    return count;
  };
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t mantissa = digits();
  if (i < text.size() && text[i] == separator) {
    ++i;
    mantissa += 1 + digits();
  }
  if (mantissa == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    digits();
  }
  while (i < text.size() && text[i] == ' ') ++i;
  return i == text.size();
}

// Bit for bit, in either arithmetic.
bool SameValue(std::optional<gyrel::Extended> a, std::optional<gyrel::Extended> b) {
  if (a.has_value() != b.has_value()) return false;
  if (!a) return true;
  const gyrel::ExtendedFields x = gyrel::FieldsOf(*a), y = gyrel::FieldsOf(*b);
  return x.signAndExponent == y.signAndExponent && x.significand == y.significand;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 200) return 0;
  const char separator = data[0] & 1 ? ',' : '.';
  const char other = separator == '.' ? ',' : '.';
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  const std::optional<gyrel::Extended> value = gyrel::ParseExtended(text, separator);
  Check(value.has_value() == Accepted(text, separator), "accepted exactly the grammar's texts");
  if (!value) return 0;
  Check(*value == *value, "a number is never a NaN");

  if (text.find(other) == std::string::npos) {
    std::string swapped = text;
    for (char& c : swapped) {
      if (c == separator) c = other;
    }
    Check(SameValue(gyrel::ParseExtended(swapped, other), value), "the other separator reads the same number");
  }
  const std::size_t start = text.find_first_not_of(' ');
  if (text[start] != '+' && text[start] != '-') {
    const std::optional<gyrel::Extended> negated = gyrel::ParseExtended("-" + text.substr(start), separator);
    Check(negated && SameValue(-*negated, *value), "a minus sign negates");
  }
  return 0;
}
