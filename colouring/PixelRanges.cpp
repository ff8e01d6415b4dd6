/*
 * Cuts a picture into consecutive pixel ranges and runs the work on each, directly when there is
 * just one.
 */
#include "PixelRanges.h"

#include <algorithm>

#include "RunPieces.h"

namespace gyrel {
namespace {

// Below this a range is not worth a thread's start.
constexpr std::size_t kLeastRange = std::size_t{1} << 16;

}  // namespace

std::size_t PixelRangeCount(std::size_t pixels, ThreadBudget threads) {
  // 640x480 is 307200 pixels, so at most 4 ranges; no pixels still give one, empty range.
  return std::clamp<std::size_t>(pixels / kLeastRange, 1, static_cast<std::size_t>(threads.Threads()));
}

void ForPixelRanges(std::size_t pixels, ThreadBudget threads,
                    const std::function<void(std::size_t range, std::size_t begin, std::size_t end)>& work) {
  const std::size_t ranges = PixelRangeCount(pixels, threads);
  if (ranges == 1) {
    work(0, 0, pixels);
    return;
  }
  const std::size_t step = pixels / ranges;
  RunPieces(static_cast<int>(ranges), threads, [&](int piece) {
    const auto i = static_cast<std::size_t>(piece);
    // The last range takes the remainder: 200000 pixels in 3 ranges give 66666, 66666 and 66668.
    work(i, i * step, i + 1 == ranges ? pixels : (i + 1) * step);
  });
}

}  // namespace gyrel
