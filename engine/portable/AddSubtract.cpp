// The rare cases of addition and subtraction: zeros, subnormals,
// infinities, NaNs and invalid operands.

#include "../PortableExtended.h"

namespace gyrel {
namespace portable_detail {

PortableExtended AddSpecial(PortableExtended a, PortableExtended b) noexcept {
  if (IsUnsupported(a) || IsUnsupported(b)) return Indefinite();
  if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b);
  if (IsInfinity(a)) return IsInfinity(b) && a.Negative() != b.Negative() ? Indefinite() : a;
  if (IsInfinity(b)) return b;
  if (IsZero(a)) return IsZero(b) ? Zero(a.Negative() && b.Negative()) : Normalised(b);
  if (IsZero(b)) return Normalised(a);
  return AddNormal(Unpack(a), Unpack(b));
}

PortableExtended SubtractSpecial(PortableExtended a, PortableExtended b) noexcept {
  if (IsUnsupported(a) || IsUnsupported(b)) return Indefinite();
  if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b);
  return AddSpecial(a, -b);
}

}  // namespace portable_detail
}  // namespace gyrel
