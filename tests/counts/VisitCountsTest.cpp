// The counts' words: a low word a pixel, the high words apart, exact;
// the walk over them, and what a file can keep.

#include "VisitCounts.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace gyrel {
namespace {

// Exercises per-pixel visit counts that are split in two: a 32-bit low word for each pixel, and a
// sparse list of carries holding the high words, each worth kWord (2^32). The tests fill low and
// carries directly or through Add and Carry, then compare Count, At, Max and ForEachCount with
// exact 64-bit values. Carried() supplies the shared sample both for the walk and for the
// well-formedness checks, which break it one way at a time.
constexpr std::uint64_t kWord = std::uint64_t{1} << 32;

TEST(VisitCounts, AdditionsCarryIntoTheHighWordsOfTheirPixelsAlone) {
  VisitCounts visits;
  visits.Reset(4, 1);
  visits.low = {0xFFFFFFFF, 7, 0xFFFFFF00, 0};
  visits.Add(2, 0x100);         // exactly 2^32
  visits.Add(0, 1);             // 2^32
  // Pixel 0's low word is 0 after the wrap just before, so this fills it to 0xFFFFFFFF without a
  // carry; the next addition wraps it again and raises the existing high word from 1 to 2.
  visits.Add(0, 0xFFFFFFFF);    // 2^33 - 1
  visits.Add(0, 1);             // 2^33
  visits.Carry(3);              // 2^32, its low word untouched
  EXPECT_EQ(visits.Count(0), 2 * kWord);
  EXPECT_EQ(visits.Count(1), 7u);
  EXPECT_EQ(visits.Count(2), kWord);
  EXPECT_EQ(visits.At(3, 0), kWord);
  EXPECT_EQ(visits.Max(), 2 * kWord);
  // The high words arose in the pixel order 2, 0, 3, so this holds only if a new one is inserted
  // at its sorted place and a repeated one is merged.
  EXPECT_EQ(visits.carries, (std::vector<VisitCarry>{{0, 2}, {2, 1}, {3, 1}})) << "sorted, one a pixel";
}

TEST(VisitCounts, ResetClearsTheHighWordsToo) {
  VisitCounts visits;
  visits.Reset(2, 2);
  visits.Carry(1);
  visits.Reset(3, 1);
  EXPECT_TRUE(visits.carries.empty());
  EXPECT_EQ(visits.Max(), 0u);
  EXPECT_EQ(visits.Pixels(), 3u);
  VisitCounts none;
  EXPECT_EQ(none.Max(), 0u);
}

// 4 x 3 pixels with high words at the first pixel, two side by side in
// the middle and at the last: the walk's edges.
VisitCounts Carried() {
  VisitCounts visits;
  visits.Reset(4, 3);
  for (std::size_t pixel = 0; pixel < visits.Pixels(); ++pixel) visits.low[pixel] = static_cast<std::uint32_t>(10 * pixel);
  visits.low[6] = 0xFFFFFFFF;
  // Pixel 6 has both words at their maximum, so its count is 2^64 - 1, the largest that 64 bits
  // hold.
  visits.carries = {{0, 1}, {5, 2}, {6, 0xFFFFFFFF}, {11, 3}};
  return visits;
}

TEST(VisitCounts, TheWalkGivesEveryPixelsExactCountInOrder) {
  const VisitCounts carried = Carried();
  VisitCounts plain;
  plain.Reset(3, 2);
  plain.low = {4, 0, 0xFFFFFFFF, 1, 2, 3};
  const struct {
    const char* name;
    const VisitCounts& visits;
    // The range is half open: 1 to 5 stops just before the carry at pixel 5, and 7 to 7 visits
    // nothing.
    std::size_t begin, end;
  } kCases[] = {
      {"every pixel", carried, 0, 12},
      {"none", carried, 7, 7},
      {"from a carried pixel", carried, 5, 9},
      {"up to one", carried, 1, 5},
      {"a carried pixel alone", carried, 6, 7},
      {"between carried pixels", carried, 7, 11},
      {"to the last, carried", carried, 9, 12},
      {"no high words", plain, 0, 6},
  };
  for (const auto& c : kCases) {
    std::vector<std::uint64_t> walked, expected;
    c.visits.ForEachCount(c.begin, c.end, [&](std::uint64_t count) { walked.push_back(count); });
    for (std::size_t pixel = c.begin; pixel < c.end; ++pixel) expected.push_back(c.visits.Count(pixel));
    EXPECT_EQ(walked, expected) << c.name;
  }
  std::vector<std::uint64_t> whole;
  carried.ForEachCount([&](std::uint64_t count) { whole.push_back(count); });
  // Literal values, so that an error shared by Count and the walk cannot pass unnoticed as it
  // could in the comparison above.
  EXPECT_EQ(whole, (std::vector<std::uint64_t>{kWord, 10, 20, 30, 40, 50 + 2 * kWord, 0xFFFFFFFF * (kWord + 1), 70, 80,
                                               90, 100, 110 + 3 * kWord}));
}

TEST(VisitCounts, WellFormedCountsHaveAPixelAndTheirHighWordsInOrder) {
  const VisitCounts good = Carried();
  EXPECT_TRUE(good.IsWellFormed());
  // Each change is made to a fresh copy of the good counts, so a rejection can come only from that
  // one fault.
  const auto changed = [&](auto change) {
    VisitCounts visits = good;
    change(visits);
    return visits;
  };
  const struct {
    std::string name;
    VisitCounts visits;
  } kFaults[] = {
      {"no pixels", VisitCounts{}},
      {"no rows", changed([](VisitCounts& v) { v.height = 0; })},
      {"more words than pixels", changed([](VisitCounts& v) { v.low.push_back(0); })},
      {"fewer words than pixels", changed([](VisitCounts& v) { v.low.pop_back(); })},
      {"high words out of order", changed([](VisitCounts& v) { std::swap(v.carries[1], v.carries[2]); })},
      {"a pixel's high word twice", changed([](VisitCounts& v) { v.carries[2].pixel = 5; })},
      {"a high word 0", changed([](VisitCounts& v) { v.carries[1].high = 0; })},
      {"a high word past the pixels", changed([](VisitCounts& v) { v.carries.push_back({12, 1}); })},
  };
  for (const auto& fault : kFaults) EXPECT_FALSE(fault.visits.IsWellFormed()) << fault.name;
}

}  // namespace
}  // namespace gyrel
