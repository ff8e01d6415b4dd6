// The NaN an operation with a NaN operand gives.

#include "../PortableExtended.h"

namespace gyrel {
namespace portable_detail {

PortableExtended PropagateNaN(PortableExtended a, PortableExtended b) noexcept {
  if (!b.IsNaN()) return Quiet(a);
  if (!a.IsNaN()) return Quiet(b);
  const bool quietA = a.Significand() & kQuietBit, quietB = b.Significand() & kQuietBit;
  if (quietA != quietB) return quietA ? a : b;
  return Quiet(a.Significand() >= b.Significand() ? a : b);
}

}  // namespace portable_detail
}  // namespace gyrel
