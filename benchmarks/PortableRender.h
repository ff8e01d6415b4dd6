#pragma once
// What ArithmeticBenchmark needs of the portable engine: nothing of its
// types crosses, only numbers.

#include <cstdint>

namespace arithmetic_benchmark {

double PortableRenderSeconds(double a, double b, double c, std::int64_t n, int width, int height);

}  // namespace arithmetic_benchmark
