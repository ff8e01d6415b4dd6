#pragma once
// A picture's visit counts as the engine keeps them: a 32-bit low word per
// pixel, and for the rare pixels counted past 2^32 - 1 the high word apart.

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace gyrel {

// One pixel's high word: its count is low[pixel] + (high << 32).
struct CountCarry {
  std::size_t pixel = 0;
  std::uint32_t high = 0;
  bool operator==(const CountCarry&) const = default;
};

// Borrowed, not owned, so that the writers stream the counts of the
// largest picture without a 64-bit copy. `low` holds width * height words
// row by row from the top; `carries` is sorted by pixel, each pixel at
// most once, each with a high word that is not 0.
struct CountsView {
  int width = 0;
  int height = 0;
  std::span<const std::uint32_t> low;
  std::span<const CountCarry> carries;

  std::size_t Pixels() const { return static_cast<std::size_t>(width) * static_cast<std::size_t>(height); }

  // Whether the sizes agree and the carries are as described above.
  bool IsWellFormed() const;
};

// Counts owned, as a reader gives them back.
struct Counts {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> low;
  std::vector<CountCarry> carries;

  CountsView View() const { return {width, height, low, carries}; }
  bool operator==(const Counts&) const = default;
};

}  // namespace gyrel
