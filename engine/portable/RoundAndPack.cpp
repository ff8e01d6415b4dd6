// The rounding and packing of results outside the normal range.

#include "../PortableExtended.h"

namespace gyrel {
namespace portable_detail {

PortableExtended RoundAndPackOutOfRange(bool negative, std::int32_t exponent, Wide significand) noexcept {
  if (exponent < 1) {
    // Subnormal: the significand moves down to the smallest exponent and is
    // rounded there; rounding up may make it the smallest normal value.
    significand = ShiftRightSticky(significand, 1 - exponent);
    exponent = 0;
  }
  Rounded rounded = RoundToNearestEven(exponent, significand);
  if (rounded.exponent == 0 && (rounded.significand & kIntegerBit)) rounded.exponent = 1;
  if (rounded.exponent >= kMaxExponent) return Infinity(negative);
  return PortableExtended::FromFields(static_cast<std::uint16_t>(rounded.exponent) | SignOf(negative),
                                      rounded.significand);
}

}  // namespace portable_detail
}  // namespace gyrel
