/*
 * Turns a pass's iterations into a percentage of both passes together: with n = 100, 50 done is 25
 * in the scan, 75 in the plot.
 */
#include "Progress.h"

#include "Extended.h"

namespace gyrel {

int ProgressPercent(std::int64_t done, std::int64_t n) {
  return RoundToInt(Extended(done) / (Extended(2) * Extended(n)) * 100);
}

Progress ScanProgress(std::int64_t done, std::int64_t n) { return {RenderPass::Scan, done, n, ProgressPercent(done, n)}; }

Progress PlotProgress(std::int64_t done, std::int64_t n) { return {RenderPass::Plot, done, n, ProgressPercent(n + done, n)}; }

}  // namespace gyrel
