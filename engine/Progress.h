#pragma once
// How far a render has come, as the engine reports it: each pass runs the
// same n iterations, and the first covers 0 to 50 percent, the second 50
// to 100.

#include <cstdint>
#include <functional>

#include "Extended.h"

namespace gyrel {

enum class RenderPass : std::uint8_t { Scan = 1, Plot = 2 };

struct Progress {
  RenderPass pass = RenderPass::Scan;
  std::int64_t done = 0;   // iterations of this pass done
  std::int64_t total = 0;  // iterations of each pass: n
  int percent = 0;         // round((done, plus n in the second pass) / (2 n) * 100)
};

// Called once every kProgressEvery iterations of either pass, always on the
// calling thread.
using ReportProgress = std::function<void(const Progress&)>;
inline constexpr std::int64_t kProgressEvery = 100;

// round(done / (2 n) * 100), both integers taken exactly into extended.
// Inline: where the passes' loops see the arithmetic of their reports, they
// keep their own values in registers.
inline int ProgressPercent(std::int64_t done, std::int64_t n) {
  return RoundToInt(Extended(done) / (Extended(2) * Extended(n)) * 100);
}

// The records of iteration `done` of the first and of the second pass.
inline Progress ScanProgress(std::int64_t done, std::int64_t n) {
  return {RenderPass::Scan, done, n, ProgressPercent(done, n)};
}
inline Progress PlotProgress(std::int64_t done, std::int64_t n) {
  return {RenderPass::Plot, done, n, ProgressPercent(n + done, n)};
}

}  // namespace gyrel
