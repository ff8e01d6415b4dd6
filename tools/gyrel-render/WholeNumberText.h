#pragma once
// A whole number as people write it: plain digits, or with a decimal point
// or an exponent where its value is still whole (1e6, 2.5e7, 1000000.0).

#include <cstdint>
#include <optional>
#include <string_view>

namespace gyrel {

// The value of `text` where it is a whole number from `low` to `high`
// (0 <= low <= high); nullopt otherwise. The text is digits with at most one
// "." among them, then optionally E or e, an optional sign and digits; no
// sign before it, no spaces. It is read as the decimal it is, exactly: a
// value with any fraction, however small, is none.
std::optional<std::int64_t> ParseWholeNumber(std::string_view text, std::int64_t low, std::int64_t high);

}  // namespace gyrel
