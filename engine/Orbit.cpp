/*
 * Recomputes both coordinates in extended precision, even when doubles decided one.
 */
#include "Orbit.h"

namespace gyrel {

#ifdef GYREL_DOUBLE_CHAINS
OrbitPoint UndecidedOrbitStep(Real6Value x, Real6Value y, const MapOperands& params) {
  return OrbitStepInExtended(x, y, params);
}
#endif

}  // namespace gyrel
