#include "NumberText.h"

#include <algorithm>

#include <charconv>
#include <cstdlib>

#include "DecimalToExtended.h"

namespace gyrel {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Powers of ten beyond this give an infinity or zero whatever the digits
// (see NearestExtended); holding the exponent there keeps it from wrapping.
constexpr std::int64_t kExponentLimit = 1'000'000'000'000'000;

}  // namespace

std::optional<Extended> ParseExtended(std::string_view text, char separator) {
  std::size_t i = 0;
  const auto skipSpaces = [&] {
    while (i < text.size() && text[i] == ' ') ++i;
  };
  const auto takeSign = [&] {  // true for a minus
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) return text[i++] == '-';
    return false;
  };

  skipSpaces();
  DecimalNumber number;
  number.negative = takeSign();
  bool anyDigit = false;
  bool anySeparator = false;
  for (; i < text.size(); ++i) {
    if (IsDigit(text[i])) {
      anyDigit = true;
      number.digits += text[i];
      if (anySeparator) --number.exponent;  // a digit after the separator
    } else if (text[i] == separator && !anySeparator) {
      anySeparator = true;
    } else {
      break;
    }
  }
  if (!anyDigit && !anySeparator) return std::nullopt;  // a lone separator reads as zero

  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    const bool negative = takeSign();
    std::int64_t exponent = 0;  // no digits: exponent 0
    for (; i < text.size() && IsDigit(text[i]); ++i) exponent = std::min(exponent * 10 + (text[i] - '0'), kExponentLimit);
    number.exponent += negative ? -exponent : exponent;
  }
  skipSpaces();
  if (i != text.size()) return std::nullopt;
  return ExtendedOf(NearestExtended(number));
}

std::string FormatFixed(long double value, int digits, char separator) {
  char buffer[128];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, digits);
  if (result.ec != std::errc{}) {
    // Only values beyond 10^100 or so; the window never shows those.
    return std::to_string(value);
  }
  std::string text(buffer, result.ptr);
  for (char& c : text) {
    if (c == '.') c = separator;
  }
  return text;
}

}  // namespace gyrel
