// The comparisons of the values the inline comparisons leave out: NaNs and
// invalid operands are unordered, a pseudo-denormal compares as the value
// it stands for.

#include "../PortableExtended.h"

namespace gyrel {
namespace portable_detail {

std::partial_ordering CompareIrregular(PortableExtended a, PortableExtended b) noexcept {
  if (IsUnsupported(a) || IsUnsupported(b) || a.IsNaN() || b.IsNaN()) return std::partial_ordering::unordered;
  return Normalised(a) <=> Normalised(b);
}

}  // namespace portable_detail
}  // namespace gyrel
