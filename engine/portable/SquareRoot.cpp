// The rare cases of the square root: zeros, subnormals, negative
// operands, infinities, NaNs and invalid operands.

#include "../PortableExtended.h"

namespace gyrel {
namespace portable_detail {

#ifndef __SIZEOF_INT128__
constexpr std::array<RecipSqrtSeed, kSeeds> kRecipSqrtSeeds = MakeRecipSqrtSeeds();
#endif

PortableExtended SqrtSpecial(PortableExtended e) noexcept {
  if (IsUnsupported(e)) return Indefinite();
  if (e.IsNaN()) return Quiet(e);
  if (IsZero(e)) return e;  // sqrt(-0) is -0
  if (e.Negative()) return Indefinite();
  if (IsInfinity(e)) return e;
  return SqrtUnpacked(Unpack(e));
}

}  // namespace portable_detail
}  // namespace gyrel
