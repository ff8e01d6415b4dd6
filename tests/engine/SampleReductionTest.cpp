// Supersampled counts summed down: each pixel the exact sum of its block.

#include "SampleReduction.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

namespace gyrel {
namespace {

// Builds one small picture of counts by hand, sums it down with SumBlocks and checks each result
// against a plain 64-bit sum of the block, read through At. A count is a low word plus carries
// kept apart, each carry worth kWord, so the sums must take in both.
constexpr std::uint64_t kWord = std::uint64_t{1} << 32;

// 6 x 4 counts with wrapped low words and carries in several blocks.
VisitCounts FineCounts() {
  VisitCounts fine;
  fine.Reset(6, 4);
  for (std::size_t pixel = 0; pixel < fine.Pixels(); ++pixel) fine.low[pixel] = static_cast<std::uint32_t>(pixel * 7 + 1);
  // These four are the top left 2 x 2 block. Their sum is 4 * 2^32 - 4, which is three carries and
  // a low word of 0xFFFFFFFC.
  fine.low[0] = fine.low[1] = fine.low[6] = fine.low[7] = 0xFFFFFFFF;  // a block that carries by its sum alone
  fine.Carry(8);
  fine.Carry(8);
  fine.Carry(23);
  return fine;
}

TEST(SampleReduction, EachPixelIsTheExactSumOfItsBlock) {
  const VisitCounts fine = FineCounts();
  for (const int factor : {1, 2}) {
    const VisitCounts coarse = SumBlocks(fine, factor);
    ASSERT_EQ(coarse.width, 6 / factor);
    ASSERT_EQ(coarse.height, 4 / factor);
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
    // Summing keeps the total, 7 * 2^32 + 1850 for either factor.
    EXPECT_GT(total, 4 * kWord) << "the carries are counted";
    for (std::size_t i = 1; i < coarse.carries.size(); ++i) {
      EXPECT_LT(coarse.carries[i - 1].pixel, coarse.carries[i].pixel) << "sorted, one a pixel";
    }
  }
}

TEST(SampleReduction, SidesThatAreNoMultiplesAreRefused) {
  const VisitCounts fine = FineCounts();
  EXPECT_THROW(SumBlocks(fine, 4), std::invalid_argument);
  EXPECT_THROW(SumBlocks(fine, 0), std::invalid_argument);
  // Six columns divide by 3, so only the height can refuse this one.
  EXPECT_THROW(SumBlocks(fine, 3), std::invalid_argument) << "4 rows";
}

}  // namespace
}  // namespace gyrel
