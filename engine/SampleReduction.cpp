#include "SampleReduction.h"

#include <cstdint>
#include <stdexcept>

namespace gyrel {

VisitCounts SumBlocks(const VisitCounts& fine, int factor) {
  if (factor < 1 || fine.width % factor != 0 || fine.height % factor != 0) {
    throw std::invalid_argument("SumBlocks: the sides are no multiples of the factor");
  }
  if (factor == 1) return fine;
  const std::size_t k = static_cast<std::size_t>(factor);
  const std::size_t fineWidth = static_cast<std::size_t>(fine.width);
  VisitCounts coarse;
  coarse.Reset(fine.width / factor, fine.height / factor);
  const std::size_t width = static_cast<std::size_t>(coarse.width);
  // One row of sums at a time: a block's sum is below the iterations, so
  // 64 bits hold it, and its high word fits a carry's.
  std::vector<std::uint64_t> sums(width);
  for (std::size_t row = 0; row < static_cast<std::size_t>(coarse.height); ++row) {
    std::fill(sums.begin(), sums.end(), 0);
    // The row's k fine rows in order, k pixels of a block at a time, each
    // k summed apart first: one sum in memory taking every pixel would wait
    // on its own last store.
    const std::size_t first = row * k * fineWidth;
    std::size_t block = 0, inBlock = 0;
    std::uint64_t part = 0;
    fine.ForEachCount(first, first + k * fineWidth, [&](std::uint64_t count) {
      part += count;
      if (++inBlock < k) return;
      sums[block] += part;
      part = 0;
      inBlock = 0;
      if (++block == width) block = 0;
    });
    for (std::size_t x = 0; x < width; ++x) {
      const std::size_t pixel = row * width + x;
      coarse.low[pixel] = static_cast<std::uint32_t>(sums[x]);
      if (const auto high = static_cast<std::uint32_t>(sums[x] >> 32); high != 0) coarse.carries.push_back({pixel, high});
    }
  }
  return coarse;
}

}  // namespace gyrel
