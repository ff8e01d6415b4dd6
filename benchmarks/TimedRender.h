#pragma once
// One whole render on one thread, timed: the same code for both kinds of
// extended arithmetic, since ArithmeticBenchmark builds it once with each.

#include <chrono>
#include <cstdint>

#include "Extended.h"
#include "Renderer.h"
#include "VisitCounts.h"

namespace gyrel {

// Seconds for both passes of n iterations at width x height, counting only.
inline double TimedRender(double a, double b, double c, std::int64_t n, int width, int height) {
  const MapParams params{ToReal6(Extended(a)), ToReal6(Extended(b)), ToReal6(Extended(c))};
  VisitCounts visits;
  const auto start = std::chrono::steady_clock::now();
  RenderAttractor({params, n, width, height, 1}, visits, [](const Progress&) {});
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  return elapsed.count();
}

}  // namespace gyrel
