// The renderer with small counts and sizes and any parameters: it ends
// with its counts or a floating-point failure, the visits are no more than
// the iterations,
// progress never goes back, and the plot on several threads gives the
// same picture, failure and progress as on one.

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "FloatFailures.h"
#include "FuzzCheck.h"
#include "Renderer.h"
#include "VisitCounts.h"

namespace {

using gyrel::fuzz::Check;

struct Outcome {
  std::vector<std::uint32_t> counts;
  std::optional<std::string> failure;
  std::vector<int> progress;
  bool operator==(const Outcome&) const = default;
};

Outcome Render(const gyrel::MapParams& params, std::int64_t n, int width, int height, int threads) {
  Outcome outcome;
  gyrel::VisitCounts visits;
  try {
    gyrel::RenderAttractor({params, n, width, height, threads}, visits,
                           [&](const gyrel::Progress& progress) { outcome.progress.push_back(progress.percent); });
  } catch (const gyrel::EMathError& failure) {
    outcome.failure = failure.what();
  }
  outcome.counts = visits.low;  // no carries below 2^32 visits
  return outcome;
}

}  // namespace

// Input: three six-byte parameters, then iterations, width, height and
// threads from the bytes that follow.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 18 + 5) return 0;
  gyrel::MapParams params;
  std::memcpy(params.a.bytes.data(), data, 6);
  std::memcpy(params.b.bytes.data(), data + 6, 6);
  std::memcpy(params.c.bytes.data(), data + 12, 6);
  const std::int64_t n = 1 + (data[18] | data[19] << 8) % 5000;
  const int width = 1 + data[20] % 48;
  const int height = 1 + data[21] % 48;
  const int threads = 2 + data[22] % 3;

  const Outcome sequential = Render(params, n, width, height, 1);
  Check(sequential.counts.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
        "a count for every pixel");
  std::uint64_t visits = 0;
  for (const std::uint32_t count : sequential.counts) visits += count;
  Check(visits <= static_cast<std::uint64_t>(n), "no more visits than iterations");
  for (std::size_t i = 0; i < sequential.progress.size(); ++i) {
    Check(sequential.progress[i] >= 0 && sequential.progress[i] <= 100, "progress is a percentage");
    Check(i == 0 || sequential.progress[i] >= sequential.progress[i - 1], "progress never goes back");
  }
  Check(Render(params, n, width, height, threads) == sequential, "several threads count what one counts");
  return 0;
}
