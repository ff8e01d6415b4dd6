/*
 * Counts the orbit's visits on the calling thread, straight into the shared counts; a full pass is
 * a resumed one whose cursor stands at iteration 0.
 */
#include "PlotPass.h"

namespace gyrel {

void PlotSequential(const MapParams& params, std::int64_t n, const PixelMapping& mapping, VisitCounts& visits,
                    const ReportProgress& progress) {
  PlotCursor cursor{0, OrbitPoint{}, mapping.Centre()};
  PlotSequentialFrom(params, n, mapping, cursor, visits, progress);
}

void PlotSequentialFrom(const MapParams& params, std::int64_t n, const PixelMapping& mapping, PlotCursor& cursor,
                        VisitCounts& visits, const ReportProgress& progress) {
  const ExtendedPrecision precision;
  const MapOperands operands(params);
  std::int64_t failedAt = 0;
  std::uint32_t* const low = visits.low.data();
  PlotIterations(
      operands, mapping, PixelIndex{static_cast<std::size_t>(visits.width), static_cast<std::size_t>(visits.height)},
      cursor, n,
      [&](const std::size_t* at, int count) {
        for (int i = 0; i < count; ++i) {
          // kOutside is tested first, as it would index far past the counts. An increment that
          // gives 0 has wrapped from 0xFFFFFFFF, so Carry is called for that pixel.
          if (at[i] != kOutside && ++low[at[i]] == 0) [[unlikely]] visits.Carry(at[i]);
        }
      },
      [&](std::int64_t j) { progress(PlotProgress(j, n)); }, failedAt);
}

}  // namespace gyrel
