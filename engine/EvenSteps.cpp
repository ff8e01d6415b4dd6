/*
 * Interpolates linearly in extended precision, rounding to six bytes once.
 */
#include "EvenSteps.h"

#include <cstdint>

namespace gyrel {

Real6 EvenStep(Extended start, Extended end, int step, int steps) {
  const ExtendedPrecision precision;
  // Keeps the divisor steps - 1 from being zero.
  if (steps <= 1) return ToReal6(start);
  const Extended done = Extended(std::int64_t{step - 1});
  const Extended all = Extended(std::int64_t{steps - 1});
  return ToReal6(start + (end - start) * done / all);
}

}  // namespace gyrel
