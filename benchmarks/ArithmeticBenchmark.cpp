// Whole renders on one thread with the x87's arithmetic and with the
// portable one, taken in turns, and the ratio of their medians. Prints the
// figures measured in this run; the goal is a ratio of 1.6 or less.

#include <algorithm>
#include <cstdio>
#include <vector>

#include "PortableRender.h"
#include "TimedRender.h"

namespace {

struct Case {
  const char* name;
  double a, b, c;
  std::int64_t n;
  int width, height;
};

const Case kCases[] = {
    {"defaults 640x480, n = 100000", 1.5, 1.5, 1.5, 100000, 640, 480},
    {"a = -1.1 800x600, n = 300000", -1.1, 0.2, 2, 300000, 800, 600},
    {"defaults 1920x1080, n = 2000000", 1.5, 1.5, 1.5, 2000000, 1920, 1080},
};
constexpr int kRounds = 7;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main() {
  std::vector<double> ratios;
  for (const Case& c : kCases) {
    std::vector<double> native, portable;
    for (int round = 0; round < kRounds; ++round) {
      native.push_back(gyrel::TimedRender(c.a, c.b, c.c, c.n, c.width, c.height));
      portable.push_back(arithmetic_benchmark::PortableRenderSeconds(c.a, c.b, c.c, c.n, c.width, c.height));
    }
    const double ratio = Median(portable) / Median(native);
    ratios.push_back(ratio);
    std::printf("%-34s native %8.2f ms  portable %8.2f ms  portable / native %.2f\n", c.name, 1e3 * Median(native),
                1e3 * Median(portable), ratio);
  }
  std::printf("\nportable render / native render, one thread: %.2f at most (goal: 1.6 or less)\n",
              *std::max_element(ratios.begin(), ratios.end()));
  return 0;
}
