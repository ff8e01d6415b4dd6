// The render of TimedRender.h with the portable arithmetic. This file and
// the engine under it are built with GYREL_PORTABLE_ARITHMETIC and with the
// engine's namespace renamed (see CMakeLists.txt), so that they sit in one
// program beside the engine built with the x87.

#include "PortableRender.h"

#include "TimedRender.h"

namespace arithmetic_benchmark {

double PortableRenderSeconds(double a, double b, double c, std::int64_t n, int width, int height) {
  return gyrel::TimedRender(a, b, c, n, width, height);
}

}  // namespace arithmetic_benchmark
