// Times the exact orbit step against a bare long double loop of the same
// map, and whole renderings against the bare loop doing both passes.
// Prints the ratios, measured in this run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include <sched.h>

#include "BareLoop.h"
#include "Extended.h"
#include "Renderer.h"
#include "VisitCounts.h"

namespace {

using namespace gyrel;

constexpr int kSteps = 100000;

const MapParams kDefaults{ToReal6(1.5L), ToReal6(1.5L), ToReal6(1.5L)};

void ExactStepChain(benchmark::State& state) {
  const X87Precision precision;
  const MapOperands operands(kDefaults);
  for (auto _ : state) {
    OrbitPoint point;
    for (int i = 0; i < kSteps; ++i) point = OrbitStep(point.x, point.y, operands);
    Real6 x = point.x.Bytes();
    Real6 y = point.y.Bytes();
    benchmark::DoNotOptimize(x);
    benchmark::DoNotOptimize(y);
  }
  state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(ExactStepChain);

// The same chain with each coordinate taken apart into its six bytes at
// every store and put together again at every read.
void BytesStepChain(benchmark::State& state) {
  const X87Precision precision;
  const MapOperands operands(kDefaults);
  for (auto _ : state) {
    Real6 x{}, y{};
    for (int i = 0; i < kSteps; ++i) {
      const OrbitPoint next = OrbitStep(Real6Value(x), Real6Value(y), operands);
      const long double ex = next.x.Value(), ey = next.y.Value();
      benchmark::DoNotOptimize(ex);  // keeps the byte conversions from folding away
      benchmark::DoNotOptimize(ey);
      x = ToReal6(ex);
      y = ToReal6(ey);
    }
    benchmark::DoNotOptimize(x);
    benchmark::DoNotOptimize(y);
  }
  state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BytesStepChain);

// The same map with the state kept in long double: no stores, no roundings.
void BareLongDoubleChain(benchmark::State& state) {
  const X87Precision precision;
  for (auto _ : state) {
    const bench::BarePoint point = bench::BareSteps({}, 1.5L, 1.5L, 1.5L, kSteps);
    benchmark::DoNotOptimize(point.x);
    benchmark::DoNotOptimize(point.y);
  }
  state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BareLongDoubleChain);

// A long render at full HD, on every usable core and on one, against the
// bare loop of both passes (2 n steps).
constexpr std::int64_t kLongRender = 20'000'000;
constexpr int kLongRuns = 3;

int UsableCores() {
  cpu_set_t cores;
  return ::sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 1;
}

void WholeRender(benchmark::State& state) {
  const int threads = state.range(0) == 0 ? UsableCores() : static_cast<int>(state.range(0));
  for (auto _ : state) {
    VisitCounts visits;
    RenderAttractor({kDefaults, kLongRender, 1920, 1080, threads}, visits, [](const Progress&) {});
    benchmark::DoNotOptimize(visits.low.data());
  }
  state.counters["threads"] = threads;
}
// 0: every usable core.
BENCHMARK(WholeRender)->Arg(0)->Arg(1)->Iterations(kLongRuns)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first pass alone, which no number of cores shortens: the floor of a
// whole render.
void FirstPass(benchmark::State& state) {
  for (auto _ : state) {
    const OrbitBounds bounds = ScanBounds(kDefaults, kLongRender, [](const Progress&) {});
    benchmark::DoNotOptimize(bounds);
  }
}
BENCHMARK(FirstPass)->Iterations(kLongRuns)->Unit(benchmark::kMillisecond)->UseRealTime();

void BareBothPasses(benchmark::State& state) {
  for (auto _ : state) {
    const bench::BarePoint point = bench::BareSteps({}, 1.5L, 1.5L, 1.5L, 2 * kLongRender);
    benchmark::DoNotOptimize(point.x);
    benchmark::DoNotOptimize(point.y);
  }
}
BENCHMARK(BareBothPasses)->Iterations(kLongRuns)->Unit(benchmark::kMillisecond)->UseRealTime();

void RenderAttractor640x480(benchmark::State& state) {
  VisitCounts visits;
  for (auto _ : state) {
    RenderAttractor({kDefaults, kSteps, 640, 480}, visits, [](const Progress&) {});
    benchmark::DoNotOptimize(visits.low.data());
  }
}
BENCHMARK(RenderAttractor640x480)->Unit(benchmark::kMillisecond);

// Remembers the time per iteration of every benchmark it prints.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration) seconds_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
  }
  double Time(const std::string& name) const {
    const auto found = seconds_.find(name);
    return found == seconds_.end() ? 0 : found->second;
  }

 private:
  std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double exact = reporter.Time("ExactStepChain");
  const double bytes = reporter.Time("BytesStepChain");
  const double bare = reporter.Time("BareLongDoubleChain");
  if (exact > 0 && bare > 0) {
    std::printf("\nexact step chain / bare long double chain: %.2f (goal: 1.4 or less)\n", exact / bare);
    std::printf("exact step: %.1f ns, bare step: %.1f ns\n", exact / kSteps, bare / kSteps);
  }
  if (bytes > 0 && bare > 0) {
    std::printf("through the six bytes at every step / bare: %.2f\n", bytes / bare);
  }
  const double bareBoth = reporter.Time("BareBothPasses/iterations:3/real_time");
  const double allCores = reporter.Time("WholeRender/0/iterations:3/real_time");
  const double oneThread = reporter.Time("WholeRender/1/iterations:3/real_time");
  const double firstPass = reporter.Time("FirstPass/iterations:3/real_time");
  if (bareBoth > 0 && firstPass > 0) {
    std::printf("first pass of n steps / bare loop of n steps: %.2f (of 2n steps: %.2f)\n", firstPass / (bareBoth / 2),
                firstPass / bareBoth);
  }
  if (bareBoth > 0 && allCores > 0) {
    std::printf("render n = 2e7 at 1920x1080 on %d cores / bare loop of 2n steps: %.2f (goal: 0.85 or less)\n",
                UsableCores(), allCores / bareBoth);
  }
  if (bareBoth > 0 && oneThread > 0) {
    std::printf("the same on one thread / bare loop of 2n steps: %.2f (goal: 2.0 or less)\n", oneThread / bareBoth);
  }
  benchmark::Shutdown();
  return 0;
}
