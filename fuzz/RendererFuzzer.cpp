// The renderer with small counts and sizes and any parameters: it ends
// with a picture or a floating-point failure, every pixel has the colour of
// a whole number of visits, the visits are no more than the iterations,
// progress never goes back, and the plot on several threads gives the
// same picture, failure and progress as on one.

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "FloatFailures.h"
#include "FuzzCheck.h"
#include "MemorySurface.h"
#include "Renderer.h"
#include "VisitCounts.h"

namespace {

using gyrel::fuzz::Check;

struct Outcome {
  std::vector<gyrel::Colour> pixels;
  std::optional<std::string> failure;
  std::vector<int> progress;
  bool operator==(const Outcome&) const = default;
};

Outcome Render(const gyrel::MapParams& params, std::int64_t n, int width, int height, int threads) {
  Outcome outcome;
  gyrel::MemorySurface surface(width, height);
  try {
    gyrel::RenderAttractor(params, n, width, height, surface, [&](int percent) { outcome.progress.push_back(percent); },
                           threads);
  } catch (const gyrel::EMathError& failure) {
    outcome.failure = failure.what();
  }
  outcome.pixels = surface.Pixels();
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
  // At most 5000 visits: no pixel comes near white.
  std::uint64_t visits = 0;
  for (const gyrel::Colour colour : sequential.pixels) {
    Check(colour % gyrel::HitStep == 0, "a pixel holds whole visits");
    visits += colour / gyrel::HitStep;
  }
  Check(visits <= static_cast<std::uint64_t>(n), "no more visits than iterations");
  for (std::size_t i = 0; i < sequential.progress.size(); ++i) {
    Check(sequential.progress[i] >= 0 && sequential.progress[i] <= 100, "progress is a percentage");
    Check(i == 0 || sequential.progress[i] >= sequential.progress[i - 1], "progress never goes back");
  }
  Check(Render(params, n, width, height, threads) == sequential, "several threads draw what one draws");
  return 0;
}
