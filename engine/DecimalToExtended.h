#pragma once
// Decimal numbers to extended values, correctly rounded, without help from
// the machine's own long double (which is not the x87 format everywhere).

#include <cstdint>
#include <string>

#include "PortableExtended.h"

namespace gyrel {

// A decimal number as a text spells it: digits * 10^exponent.
struct DecimalNumber {
  bool negative = false;
  std::string digits;         // '0' to '9' only; leading zeros allowed; none means zero
  std::int64_t exponent = 0;  // a power of ten
};

// The extended value nearest to the number, ties to even: beyond the
// largest finite value an infinity, below half the smallest subnormal a
// zero of the number's sign, subnormals between. This is what the x87
// build's strtold gives for the same text.
PortableExtended NearestExtended(const DecimalNumber& number);

}  // namespace gyrel
