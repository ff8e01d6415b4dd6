/*
 * Shrinks a grid of counts by summing square blocks, one coarse row at a time. The low words of
 * the block's fine rows are added first, then the carries lying in those rows, and each 64-bit sum
 * is split again into a low word and, where needed, a carry.
 */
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
  // Runs forward once over the whole picture: carries are sorted by pixel, so each row resumes
  // where the last stopped.
  auto carry = fine.carries.begin();
  for (std::size_t row = 0; row < static_cast<std::size_t>(coarse.height); ++row) {
    std::fill(sums.begin(), sums.end(), 0);
    const std::size_t first = row * k * fineWidth, end = first + k * fineWidth;
    for (std::size_t pixel = first; pixel < end; pixel += fineWidth) {
      for (std::size_t x = 0; x < width; ++x) {
        for (std::size_t dx = 0; dx < k; ++dx) sums[x] += fine.low[pixel + x * k + dx];
      }
    }
    for (; carry != fine.carries.end() && carry->pixel < end; ++carry) {
      // With fineWidth 8 and k 2, pixel 13 is in fine column 5 and adds to sums[2].
      sums[(carry->pixel % fineWidth) / k] += std::uint64_t{carry->high} << 32;
    }
    for (std::size_t x = 0; x < width; ++x) {
      const std::size_t pixel = row * width + x;
      coarse.low[pixel] = static_cast<std::uint32_t>(sums[x]);
      // Pixels are visited in rising order, so appending keeps the carries sorted.
      if (const auto high = static_cast<std::uint32_t>(sums[x] >> 32); high != 0) coarse.carries.push_back({pixel, high});
    }
  }
  return coarse;
}

}  // namespace gyrel
