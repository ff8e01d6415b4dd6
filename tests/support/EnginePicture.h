#pragma once
// Test support: the map's parameters written as literals, and the picture
// the engine draws with them.

#include <cstdint>
#include <vector>

#include "Orbit.h"
#include "PixelSurface.h"

namespace gyrel {

// a, b and c stored as six-byte reals, the literals read alike on every
// target (see ExtendedOfLongDouble.h).
MapParams Params(long double a, long double b, long double c);

// What the engine draws on a black picture of that size, one thread: the
// window's and gyrel-render's picture, row by row from the top.
std::vector<Colour> EnginePicture(const MapParams& params, std::int64_t n, int width, int height);

}  // namespace gyrel
