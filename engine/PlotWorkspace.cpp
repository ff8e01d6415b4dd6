#include "PlotWorkspace.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace gyrel {
namespace {

// The workers' own bytes, in all: 16 workers fit at 3840 x 2160.
constexpr std::size_t kOwnCountsBudget = std::size_t{128} << 20;

// The smallest page size of the machines the program runs on.
constexpr std::size_t kPageBytes = 4096;

}  // namespace

PlotWorkspace::PlotWorkspace(int threads, std::int64_t segments, std::size_t pixels)
    : PlotWorkspace(threads, segments, pixels, kOwnCountsBudget) {}

PlotWorkspace::PlotWorkspace(int threads, std::int64_t segments, std::size_t pixels, std::size_t ownCountsBudget)
    : pixels_(pixels),
      workers_(static_cast<int>(std::min<std::int64_t>(std::max(threads, 1), std::max<std::int64_t>(segments, 0)))) {
  const std::size_t owning = std::min(static_cast<std::size_t>(workers_), ownCountsBudget / std::max<std::size_t>(pixels, 1));
  // Zeroed memory from calloc: fresh pages come zeroed from the system, so
  // nothing clears them here.
  for (std::size_t w = 0; w < owning; ++w) {
    counts_.emplace_back(static_cast<std::uint8_t*>(std::calloc(std::max<std::size_t>(pixels, 1), 1)));
    if (!counts_.back()) throw std::bad_alloc();
  }
}

void PlotWorkspace::Free::operator()(std::uint8_t* bytes) const noexcept { std::free(bytes); }

void PlotWorkspace::Clear() {
  for (auto& counts : counts_) std::memset(counts.get(), 0, pixels_);
}

void PlotWorkspace::TouchUntil(const std::atomic<bool>& stop) {
  for (std::size_t page = 0; page < pixels_; page += kPageBytes) {
    for (auto& counts : counts_) {
      if (stop.load(std::memory_order_relaxed)) return;
      counts[page] = 0;
    }
  }
}

}  // namespace gyrel
