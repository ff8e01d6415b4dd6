#pragma once
// Values spaced evenly from one end to the other, as a sweep's frames take
// them.

#include "Extended.h"
#include "Real6.h"

namespace gyrel {

// Step `step` (1..steps) of `steps` from `start` to `end`:
// start + (end - start) * (step - 1) / (steps - 1) in the engine's
// arithmetic, under its settings whatever the caller's, rounded to six
// bytes; the start where there is one step or none. Throws EOverflow where
// the value is beyond six bytes.
Real6 EvenStep(Extended start, Extended end, int step, int steps);

}  // namespace gyrel
