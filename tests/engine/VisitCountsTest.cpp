// The counts' words: a low word a pixel, the high words apart, exact.

#include "VisitCounts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace gyrel {
namespace {

// Checks how a count is put together: the low word of its pixel plus kWord for each carry recorded
// in a separate list. Add has to notice when a low word wraps, while Carry adds to the list
// directly.
constexpr std::uint64_t kWord = std::uint64_t{1} << 32;

TEST(VisitCounts, AdditionsCarryIntoTheHighWordsOfTheirPixelsAlone) {
  VisitCounts visits;
  visits.Reset(4, 1);
  visits.low = {0xFFFFFFFF, 7, 0xFFFFFF00, 0};
  visits.Add(2, 0x100);         // exactly 2^32
  visits.Add(0, 1);             // 2^32
  visits.Add(0, 0xFFFFFFFF);    // 2^33 - 1
  visits.Add(0, 1);             // 2^33
  visits.Carry(3);              // 2^32, its low word untouched
  EXPECT_EQ(visits.Count(0), 2 * kWord);
  EXPECT_EQ(visits.Count(1), 7u);
  EXPECT_EQ(visits.Count(2), kWord);
  EXPECT_EQ(visits.At(3, 0), kWord);
  EXPECT_EQ(visits.Max(), 2 * kWord);
  EXPECT_EQ(visits.carries, (std::vector<VisitCarry>{{0, 2}, {2, 1}, {3, 1}})) << "sorted, one a pixel";
}

TEST(VisitCounts, ResetClearsTheHighWordsToo) {
  VisitCounts visits;
  visits.Reset(2, 2);
  visits.Carry(1);
  // The new picture has a pixel 1 too, so a carry left over would show up as 2^32 visits there.
  visits.Reset(3, 1);
  EXPECT_TRUE(visits.carries.empty());
  EXPECT_EQ(visits.Max(), 0u);
  EXPECT_EQ(visits.Pixels(), 3u);
  VisitCounts none;
  // With no Reset there are no pixels, and the maximum is still defined.
  EXPECT_EQ(none.Max(), 0u);
}

}  // namespace
}  // namespace gyrel
