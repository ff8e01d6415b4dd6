// gyrel-bare-loop N: the bare long double map for both passes of an
// N-iteration render (2 N steps) and nothing else; a whole-process
// yardstick for gyrel-render. Prints the last point so that nothing is
// optimised away.

#include <cstdio>
#include <cstdlib>

#include "BareLoop.h"

int main(int argc, char** argv) {
  const long long n = argc > 1 ? std::atoll(argv[1]) : 20'000'000;
  if (n < 1) {
    std::fprintf(stderr, "usage: gyrel-bare-loop ITERATIONS\n");
    return 2;
  }
  const gyrel::bench::BarePoint point = gyrel::bench::BareSteps({}, 1.5L, 1.5L, 1.5L, 2 * n);
  std::printf("%.6Lg %.6Lg\n", point.x, point.y);
  return 0;
}
