/*
 * Cuts a picture's pixels into consecutive ranges and works on them at once, the calling thread
 * taking the first range itself.
 */
#include "PixelRanges.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace gyrel {
namespace {

// Below this a range is not worth a thread's start.
constexpr std::size_t kLeastRange = std::size_t{1} << 16;

}  // namespace

std::size_t PixelRangeCount(std::size_t pixels) {
  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  // 200000 pixels make 3 ranges if there are 3 cores or more; an empty picture still makes one.
  return std::clamp<std::size_t>(pixels / kLeastRange, 1, cores);
}

void ForPixelRanges(std::size_t pixels,
                    const std::function<void(std::size_t range, std::size_t begin, std::size_t end)>& work) {
  const std::size_t ranges = PixelRangeCount(pixels);
  if (ranges == 1) {
    work(0, 0, pixels);
    return;
  }
  const std::size_t step = pixels / ranges;
  std::exception_ptr failure;
  std::mutex failureLock;
  const auto run = [&](std::size_t i) {
    try {
      // The last range takes the remainder too: 200000 pixels in 3 ranges end at 66666, 133332 and
      // 200000.
      work(i, i * step, i + 1 == ranges ? pixels : (i + 1) * step);
    } catch (...) {
      const std::lock_guard lock(failureLock);
      if (!failure) failure = std::current_exception();
    }
  };
  {
    std::vector<std::jthread> pool;
    for (std::size_t i = 1; i < ranges; ++i) pool.emplace_back(run, i);
    run(0);
  }
  // The pool's threads joined as its scope closed, so no lock is needed here.
  if (failure) std::rethrow_exception(failure);
}

}  // namespace gyrel
