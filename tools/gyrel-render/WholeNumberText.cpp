#include "WholeNumberText.h"

#include <algorithm>
#include <string>

namespace gyrel {
namespace {

// The digits at the front of `text`, taken off it.
std::string_view TakeDigits(std::string_view& text) {
  const std::size_t end = std::min(text.find_first_not_of("0123456789"), text.size());
  const std::string_view digits = text.substr(0, end);
  text.remove_prefix(end);
  return digits;
}

// Far beyond any exponent that leaves a 64-bit value, and far from
// overflowing beside the text's own length.
constexpr std::int64_t kExponentLimit = 1'000'000'000'000;

}  // namespace

std::optional<std::int64_t> ParseWholeNumber(std::string_view text, std::int64_t low, std::int64_t high) {
  std::string_view rest = text;
  const std::string_view whole = TakeDigits(rest);
  std::string_view fraction;
  if (rest.starts_with('.')) {
    rest.remove_prefix(1);
    fraction = TakeDigits(rest);
  }
  if (whole.empty() && fraction.empty()) return std::nullopt;
  std::int64_t exponent = 0;
  if (rest.starts_with('e') || rest.starts_with('E')) {
    rest.remove_prefix(1);
    const bool negative = rest.starts_with('-');
    if (rest.starts_with('-') || rest.starts_with('+')) rest.remove_prefix(1);
    const std::string_view digits = TakeDigits(rest);
    if (digits.empty()) return std::nullopt;
    for (const char ch : digits) exponent = std::min(exponent * 10 + (ch - '0'), kExponentLimit);
    if (negative) exponent = -exponent;
  }
  if (!rest.empty()) return std::nullopt;

  // The value is `significant` times ten to the `scale`, its digits
  // without the zeros at either end.
  std::string significant = std::string(whole) + std::string(fraction);
  std::int64_t scale = exponent - static_cast<std::int64_t>(fraction.size());
  significant.erase(0, std::min(significant.find_first_not_of('0'), significant.size()));
  if (const std::size_t last = significant.find_last_not_of('0'); last != std::string::npos) {
    scale += static_cast<std::int64_t>(significant.size() - last - 1);
    significant.erase(last + 1);
  } else {
    scale = 0;  // zero, however it is written
  }
  if (scale < 0) return std::nullopt;  // a fraction is left
  // More than nineteen digits pass the largest 64-bit integer, and `high`.
  if (static_cast<std::int64_t>(significant.size()) + scale > 19) return std::nullopt;
  // Below 10^19: within an unsigned 64-bit value.
  std::uint64_t value = 0;
  for (const char ch : significant) value = value * 10 + static_cast<std::uint64_t>(ch - '0');
  for (std::int64_t i = 0; i < scale; ++i) value *= 10;
  if (value > static_cast<std::uint64_t>(high) || static_cast<std::int64_t>(value) < low) return std::nullopt;
  return static_cast<std::int64_t>(value);
}

}  // namespace gyrel
