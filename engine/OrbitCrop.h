#pragma once
// A window of the plane given as shares of the orbit's own bounds, so that
// "the middle half" needs no coordinates: it is found once the first pass
// has found the bounds.

#include "OrbitScan.h"
#include "Real6Value.h"

namespace gyrel {

// x from xmin + x0 (xmax - xmin) to xmin + x1 (xmax - xmin) of the orbit's
// bounds, y alike: shares from 0 to 1, x0 below x1 and y0 below y1, each a
// six-byte real as a view's numbers are.
struct OrbitCrop {
  Real6Value x0, x1, y0, y1;
};

// The window `crop` cuts from `bounds`: each end min + share * (max - min)
// in extended arithmetic, stored in six bytes. Every end lies between the
// bounds, so nothing here fails; a window too narrow to tell its ends apart
// fails where its scale is divided, as bounds of no width do.
OrbitBounds CroppedWindow(const OrbitBounds& bounds, const OrbitCrop& crop);

}  // namespace gyrel
