#pragma once
// Test support: the map's parameters written as literals, and the picture
// the engine draws with them.

#include <cstdint>
#include <vector>

#include "ColourValues.h"
#include "Orbit.h"

namespace gyrel {

// a, b and c stored as six-byte reals, the literals read alike on every
// target (see ExtendedOfLongDouble.h).
MapParams Params(long double a, long double b, long double c);

// The engine's counts of that size, one thread, in the legacy tone: the
// window's and gyrel-render's picture, row by row from the top.
std::vector<Colour> EnginePicture(const MapParams& params, std::int64_t n, int width, int height);

}  // namespace gyrel
