#include "AlteredCounts.h"

#include <algorithm>
#include <stdexcept>

#include "StateFile.h"
#include "TestThreads.h"

namespace gyrel {

std::vector<std::uint8_t> WithCountsAltered(std::span<const std::uint8_t> file) {
  RenderState state = ReadState(file, kTestThreads);
  std::vector<std::uint32_t>& low = state.counts.low;
  if (low.empty() || !state.counts.carries.empty()) throw std::invalid_argument("counts a test cannot alter");
  // The most and the least visited pixels swap their counts: the visits
  // add up as a render's do, the picture is none the orbit makes.
  const auto [least, most] = std::minmax_element(low.begin(), low.end());
  if (*least == *most) throw std::invalid_argument("counts a test cannot alter");
  std::iter_swap(least, most);
  return EncodeState(state.record, state.counts, kTestThreads);
}

}  // namespace gyrel
