// The rare cases of multiplication: zeros, subnormals, infinities, NaNs and
// invalid operands.

#include "../PortableExtended.h"

namespace gyrel {
namespace portable_detail {

PortableExtended MultiplySpecial(PortableExtended a, PortableExtended b) noexcept {
  if (IsUnsupported(a) || IsUnsupported(b)) return Indefinite();
  if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b);
  const bool negative = a.Negative() != b.Negative();
  if (IsInfinity(a) || IsInfinity(b)) return IsZero(a) || IsZero(b) ? Indefinite() : Infinity(negative);
  if (IsZero(a) || IsZero(b)) return Zero(negative);
  return MultiplyUnpacked(Unpack(a), Unpack(b));
}

}  // namespace portable_detail
}  // namespace gyrel
