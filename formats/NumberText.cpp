#include "NumberText.h"

#include <locale.h>

#include <charconv>
#include <cstdlib>

namespace gyrel {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// strtold in the "C" locale, whatever locale the program runs in.
long double CLocaleStrtold(const std::string& text) {
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
  return strtold_l(text.c_str(), nullptr, cLocale);
}

}  // namespace

std::optional<long double> ParseExtended(std::string_view text, char separator) {
  std::size_t i = 0;
  const auto skipSpaces = [&] {
    while (i < text.size() && text[i] == ' ') ++i;
  };
  const auto takeSign = [&](std::string& out) {
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) out += text[i++];
  };

  skipSpaces();
  std::string number;  // the same number, spelt the way strtold reads it
  takeSign(number);
  bool anyDigit = false;
  bool anySeparator = false;
  for (; i < text.size(); ++i) {
    if (IsDigit(text[i])) {
      anyDigit = true;
      number += text[i];
    } else if (text[i] == separator && !anySeparator) {
      anySeparator = true;
      number += '.';
    } else {
      break;
    }
  }
  if (!anyDigit && !anySeparator) return std::nullopt;
  if (!anyDigit) number += '0';  // a lone separator reads as zero

  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    std::string exponent;
    takeSign(exponent);
    std::size_t digits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i, ++digits) exponent += text[i];
    if (digits > 0) number += 'e' + exponent;  // no digits: exponent 0
  }
  skipSpaces();
  if (i != text.size()) return std::nullopt;
  return CLocaleStrtold(number);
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
