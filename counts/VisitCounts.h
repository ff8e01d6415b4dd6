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
};

}  // namespace gyrel
