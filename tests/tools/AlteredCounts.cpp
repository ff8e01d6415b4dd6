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
  const auto least = std::min_element(low.begin(), low.end());
  *least = 2 * *std::max_element(low.begin(), low.end()) + 1;
  return EncodeState(state.record, state.counts, kTestThreads);
}

}  // namespace gyrel
