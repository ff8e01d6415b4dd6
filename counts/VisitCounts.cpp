/*
 * Keeps each count as a 32-bit low word plus, where needed, an entry in a list of high words.
 * Looking up a count and adding a carry both binary search that list, so its order must hold. The
 * full count is put together only when asked for.
 */
#include "VisitCounts.h"

#include <algorithm>

namespace gyrel {
namespace {

bool Before(const VisitCarry& carry, std::size_t pixel) { return carry.pixel < pixel; }

}  // namespace

void VisitCounts::Reset(int newWidth, int newHeight) {
  const int w = std::max(newWidth, 0), h = std::max(newHeight, 0);
  // The size changes only once the memory is had.
  low.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
  carries.clear();
  width = w;
  height = h;
}

std::vector<VisitCarry>::const_iterator VisitCounts::FirstCarryFrom(std::size_t pixel) const {
  return std::lower_bound(carries.begin(), carries.end(), pixel, Before);
}

std::uint64_t VisitCounts::Count(std::size_t pixel) const {
  std::uint64_t count = low[pixel];
  const auto carry = FirstCarryFrom(pixel);
  if (carry != carries.end() && carry->pixel == pixel) count += std::uint64_t{carry->high} << 32;
  return count;
}

std::uint64_t VisitCounts::Max() const {
  std::uint64_t most = low.empty() ? 0 : *std::max_element(low.begin(), low.end());
  // A carried pixel counts at least 2^32, more than a low word can hold, so it wins even where its
  // own low word is 0.
  for (const VisitCarry& carry : carries) most = std::max(most, Count(carry.pixel));
  return most;
}

bool VisitCounts::IsWellFormed() const {
  if (width <= 0 || height <= 0 || low.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    return false;
  }
  for (std::size_t i = 0; i < carries.size(); ++i) {
    if (carries[i].pixel >= low.size() || carries[i].high == 0) return false;
    if (i > 0 && carries[i].pixel <= carries[i - 1].pixel) return false;
  }
  return true;
}

// Leaves the low word to Add, which stores the wrapped sum afterwards: 4294967295 + 2 leaves 1,
// and a high word of 1 makes it 4294967297.
void VisitCounts::Carry(std::size_t pixel) {
  const auto carry = std::lower_bound(carries.begin(), carries.end(), pixel, Before);
  if (carry != carries.end() && carry->pixel == pixel) {
    ++carry->high;
  } else {
    carries.insert(carry, {pixel, 1});
  }
}

}  // namespace gyrel
