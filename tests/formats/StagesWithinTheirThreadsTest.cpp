// Every stage of a render keeps to the threads it is given, the calling
// thread among them: the plot, the colouring and tally, the PNG's and
// BMP's pieces, the state file's written and read. The process's threads
// are watched as each runs on 1, 2 and 3.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "BmpFile.h"
#include "Colouring.h"
#include "EnginePicture.h"
#include "PngFile.h"
#include "Renderer.h"
#include "StateFile.h"
#include "ThreadPeak.h"

namespace gyrel {
namespace {

// A render large enough that every stage cuts it into many pieces.
const VisitCounts& LargeCounts() {
  static const VisitCounts counts = [] {
    VisitCounts visits;
    RenderAttractor({Params(1.5L, 1.5L, 1.5L), 2'000'000, 1536, 1536, 4}, visits, [](const Progress&) {});
    return visits;
  }();
  return counts;
}

struct Stage {
  const char* name;
  std::function<void(ThreadBudget)> run;
};

// The most threads the process ran at once during `run`, the watcher not counted.
int PeakThreads(const std::function<void()>& run) {
  ThreadPeak peak;
  run();
  return peak.Stop();
}

TEST(EveryStage, RunsOnNoMoreThreadsThanItIsGiven) {
  if (!ThreadPeak::Countable()) GTEST_SKIP() << "an emulator's own threads are in the process's list of threads";
  const VisitCounts& visits = LargeCounts();
  const std::vector<Colour> colours = ColourVisits(visits, Tone::Log, Palette::Magma, ThreadBudget(1));
  const Samples16 samples = ColourVisits16(visits, Tone::Log, Palette::Magma, ThreadBudget(1));
  RenderRecord record;
  record.a = record.b = record.c = "1.5";
  record.n = 2'000'000;
  const std::vector<std::uint8_t> state = EncodeState(record, visits, ThreadBudget(1));
  const int w = visits.width, h = visits.height;
  const Stage stages[] = {
      {"the render",
       [](ThreadBudget threads) {
         VisitCounts counts;
         RenderAttractor({Params(1.5L, 1.5L, 1.5L), 2'000'000, 1024, 1024, threads.Threads()}, counts,
                         [](const Progress&) {});
       }},
      {"the tally", [&](ThreadBudget threads) { (void)CountTally(visits, threads); }},
      {"the colours", [&](ThreadBudget threads) { (void)ColourVisits(visits, Tone::EqHist, Palette::Grey, threads); }},
      {"the 16-bit colours",
       [&](ThreadBudget threads) { (void)ColourVisits16(visits, Tone::Sqrt, Palette::Viridis, threads); }},
      {"the window's colours",
       [&](ThreadBudget threads) { (void)ColourVisits(visits, Tone::Legacy, Palette::Grey, threads); }},
      {"the PNG", [&](ThreadBudget threads) { (void)EncodePng(w, h, colours, threads); }},
      {"the 16-bit PNG",
       [&](ThreadBudget threads) { (void)EncodePng16(w, h, samples.channels, samples.samples, threads); }},
      {"the BMP", [&](ThreadBudget threads) { (void)EncodeBmp24(w, h, colours, threads); }},
      {"the state written", [&](ThreadBudget threads) { (void)EncodeState(record, visits, threads); }},
      {"the state read", [&](ThreadBudget threads) { (void)ReadState(state, threads); }},
  };
  for (const Stage& stage : stages) {
    for (const int threads : {1, 2, 3}) {
      const int peak = PeakThreads([&] { stage.run(ThreadBudget(threads)); });
      EXPECT_GE(peak, 1) << stage.name << ": the process's threads could not be counted";
      EXPECT_LE(peak, threads) << stage.name << " on " << threads << " threads";
    }
  }
}

}  // namespace
}  // namespace gyrel
