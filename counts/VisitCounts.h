#pragma once
// How often the orbit visited each pixel, exactly, for any number of
// iterations: what the plot makes, the tones colour and the files keep.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gyrel {

// A pixel's high word: its count is low[pixel] + (high << 32).
struct VisitCarry {
  std::size_t pixel = 0;
  std::uint32_t high = 0;
  bool operator==(const VisitCarry&) const = default;
};

// A 32-bit word a pixel, and for the rare pixels visited more than
// 2^32 - 1 times their high words apart: four bytes a pixel at any n.
struct VisitCounts {
  int width = 0, height = 0;
  // Row-major, from the top row; width * height entries.
  std::vector<std::uint32_t> low;
  // Sorted by pixel, each pixel at most once, no high word 0.
  std::vector<VisitCarry> carries;

  // All zero, at the given size (a negative side counts as 0). Throws
  // std::bad_alloc, leaving the counts as they were, when the memory cannot
  // be had.
  void Reset(int newWidth, int newHeight);

  std::size_t Pixels() const { return low.size(); }
  // The exact count of a pixel, by its index in `low` or by column and row.
  std::uint64_t Count(std::size_t pixel) const;
  std::uint64_t At(int x, int y) const {
    return Count(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x));
  }
  // The largest count; 0 for no pixels.
  std::uint64_t Max() const;

  // Calls take(count) with the exact count of each pixel of [begin, end),
  // in order: the low words, each with its high word where it has one.
  template <class Take>
  void ForEachCount(std::size_t begin, std::size_t end, Take&& take) const;
  template <class Take>
  void ForEachCount(Take&& take) const {
    ForEachCount(0, Pixels(), take);
  }

  // Whether the counts are as described above, with at least one pixel:
  // what a file can keep.
  bool IsWellFormed() const;

  // Adds 2^32 to a pixel's count: where its low word has wrapped.
  void Carry(std::size_t pixel);
  // Adds `visits` to a pixel's count, carrying into its high word.
  void Add(std::size_t pixel, std::uint32_t visits) {
    const std::uint32_t sum = low[pixel] + visits;
    if (sum < visits) [[unlikely]] Carry(pixel);
    low[pixel] = sum;
  }

  bool operator==(const VisitCounts&) const = default;

 private:
  // The first high word of a pixel from `pixel` on.
  std::vector<VisitCarry>::const_iterator FirstCarryFrom(std::size_t pixel) const;
};

template <class Take>
void VisitCounts::ForEachCount(std::size_t begin, std::size_t end, Take&& take) const {
  auto carry = FirstCarryFrom(begin);
  // The pixels up to each carried one are low words alone: a loop of
  // their own, without a look at the carries.
  for (std::size_t pixel = begin;; ++pixel, ++carry) {
    const std::size_t carried = carry != carries.end() && carry->pixel < end ? carry->pixel : end;
    for (; pixel < carried; ++pixel) take(std::uint64_t{low[pixel]});
    if (pixel == end) return;
    take(std::uint64_t{low[pixel]} + (std::uint64_t{carry->high} << 32));
  }
}

}  // namespace gyrel
