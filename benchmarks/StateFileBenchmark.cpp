// A 1920x1080 render's state file: how large it is, and how long writing
// and reading it take, for the counts of a render of n = 2e7 at the
// default parameters. Prints the size beside the times.

#include <benchmark/benchmark.h>

#include <cstdio>

#include "Extended.h"
#include "ProcessorsAllowed.h"
#include "Renderer.h"
#include "StateFile.h"
#include "VisitCounts.h"

namespace {

using namespace gyrel;

struct Sample {
  RenderRecord record;
  VisitCounts counts;
};

const Sample& TypicalState() {
  static const Sample sample = [] {
    const MapParams params{ToReal6(1.5L), ToReal6(1.5L), ToReal6(1.5L)};
    VisitCounts visits;
    RenderAttractor({params, 20'000'000, 1920, 1080, 4}, visits, [](const Progress&) {});
    Sample s;
    // A copy, as these timings have always been of: the same counts as the
    // plot's threads leave them wrote some 30% slower on a 15-core machine,
    // for where they lie in memory, not for what the writer does.
    s.counts = visits;
    s.record = {"1.5", "1.5", "1.5", 20'000'000, {}, true, "--size 1920x1080"};
    s.record.firstPass.stepsDone = 20'000'000;
    s.record.firstPass.complete = true;
    s.record.firstPass.segmentLength = 10000;
    s.record.firstPass.checkpoints.resize(2000);
    return s;
  }();
  return sample;
}

void WriteState1920x1080(benchmark::State& state) {
  const Sample& sample = TypicalState();
  std::size_t bytes = 0;
  // On every processor the benchmark may use, as gyrel-render by default.
  const ThreadBudget threads = ProcessorsAllowed();
  for (auto _ : state) bytes = EncodeState(sample.record, sample.counts, threads).size();
  state.counters["file_bytes"] = static_cast<double>(bytes);
  state.counters["raw_count_bytes"] = static_cast<double>(sample.counts.low.size() * 4);
}
BENCHMARK(WriteState1920x1080)->Unit(benchmark::kMillisecond);

void ReadState1920x1080(benchmark::State& state) {
  const Sample& sample = TypicalState();
  const ThreadBudget threads = ProcessorsAllowed();
  const std::vector<std::uint8_t> file = EncodeState(sample.record, sample.counts, threads);
  for (auto _ : state) benchmark::DoNotOptimize(ReadState(file, threads));
}
BENCHMARK(ReadState1920x1080)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
