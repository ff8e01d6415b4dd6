#pragma once
// How a window of the plane fills the picture.

namespace gyrel {

// x and y scaled apart, each range to its side (the Gyrel window's rule), or both
// by the smaller of the two scales, the range of the other axis widened
// about its centre.
enum class Aspect { Fill, Keep };

}  // namespace gyrel
