// Supersampled counts summed down: each pixel the exact sum of its block.

#include "SampleReduction.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

namespace gyrel {
namespace {

constexpr std::uint64_t kWord = std::uint64_t{1} << 32;

// Counts with wrapped low words and carries in several blocks: 6 x 4
// unless said.
VisitCounts FineCounts(int width = 6, int height = 4) {
  VisitCounts fine;
  fine.Reset(width, height);
  for (std::size_t pixel = 0; pixel < fine.Pixels(); ++pixel) fine.low[pixel] = static_cast<std::uint32_t>(pixel * 7 + 1);
  const auto w = static_cast<std::size_t>(width);
  // Four times 0xFFFFFFFF is 2^34 - 4, so at factor 2 this block sums to low word 0xFFFFFFFC and
  // three carries, though none of its pixels has a carry of its own.
  fine.low[0] = fine.low[1] = fine.low[w] = fine.low[w + 1] = 0xFFFFFFFF;  // a block that carries by its sum alone
  // Two carries on one pixel, column 2 of row 1: at factor 2 it lies in the block beside the full
  // one, at factors 3, 4 and 8 in the same block, where both kinds of carry must add up.
  fine.Carry(w + 2);
  fine.Carry(w + 2);
  fine.Carry(fine.Pixels() - 1);
  return fine;
}

TEST(SampleReduction, EachPixelIsTheExactSumOfItsBlock) {
  const struct {
    int width, height, factor;
  } kCases[] = {{6, 4, 1}, {6, 4, 2}, {6, 6, 3}, {12, 8, 4}, {16, 8, 8}};
  for (const auto& [width, height, factor] : kCases) {
    const VisitCounts fine = FineCounts(width, height);
    const VisitCounts coarse = SumBlocks(fine, factor);
    ASSERT_EQ(coarse.width, width / factor);
    ASSERT_EQ(coarse.height, height / factor);
    std::uint64_t total = 0;
    for (int y = 0; y < coarse.height; ++y) {
      for (int x = 0; x < coarse.width; ++x) {
        std::uint64_t sum = 0;
        for (int dy = 0; dy < factor; ++dy) {
          for (int dx = 0; dx < factor; ++dx) sum += fine.At(x * factor + dx, y * factor + dy);
        }
        EXPECT_EQ(coarse.At(x, y), sum) << "factor " << factor << " at " << x << "," << y;
        total += coarse.At(x, y);
      }
    }
    EXPECT_GT(total, 4 * kWord) << "the carries are counted";
    // Strictly rising, so two entries for one pixel fail as well as a wrong order.
    for (std::size_t i = 1; i < coarse.carries.size(); ++i) {
      EXPECT_LT(coarse.carries[i - 1].pixel, coarse.carries[i].pixel) << "sorted, one a pixel";
    }
  }
}

// On 6 x 4, factor 4 fails by the width alone and factor 3 by the height alone, so both sides have
// to be checked; 0 has to be refused before anything is divided by it.
TEST(SampleReduction, SidesThatAreNoMultiplesAreRefused) {
  const VisitCounts fine = FineCounts();
  EXPECT_THROW(SumBlocks(fine, 4), std::invalid_argument);
  EXPECT_THROW(SumBlocks(fine, 0), std::invalid_argument);
  EXPECT_THROW(SumBlocks(fine, 3), std::invalid_argument) << "4 rows";
}

}  // namespace
}  // namespace gyrel
