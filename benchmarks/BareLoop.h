#pragma once
// The yardstick of the engine's speed: the same map in plain long double,
// with no six-byte stores and no roundings, the sequential limit of an
// inexact renderer. Native x87 only, like the numbers it is compared with.

#include <cstdint>

namespace gyrel::bench {

struct BarePoint {
  long double x = 0, y = 0;
};

// `steps` steps of x' = y - sign(x) sqrt(|x b - c|), y' = a - x from `point`.
inline BarePoint BareSteps(BarePoint point, long double a, long double b, long double c, std::int64_t steps) {
  long double x = point.x, y = point.y;
  for (std::int64_t i = 0; i < steps; ++i) {
    const int s = (x > 0) - (x < 0);
    long double t = __builtin_fabsl(x * b - c);
    asm("fsqrt" : "+t"(t));
    const long double xn = y - s * t;
    y = a - x;
    x = xn;
  }
  return {x, y};
}

}  // namespace gyrel::bench
