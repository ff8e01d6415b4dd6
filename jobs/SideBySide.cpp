#include "SideBySide.h"

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

namespace gyrel {

void SideBySide(int first, int last, int threads, const std::function<void(int)>& work,
                const std::atomic<bool>* stop) {
  if (last < first) return;
  std::vector<std::exception_ptr> failures(static_cast<std::size_t>(last - first + 1));
  std::atomic<int> next{first};
  std::atomic<bool> failed{false};
  const auto worker = [&] {
    // Asked before a frame is taken, never after: every frame taken runs,
    // so each one below a failed one has run by the time it is reported.
    while (!failed && !(stop && *stop)) {
      const int i = next++;
      if (i > last) return;
      try {
        work(i);
      } catch (...) {
        failures[static_cast<std::size_t>(i - first)] = std::current_exception();
        failed = true;
      }
    }
  };
  std::vector<std::thread> workers;
  const int count = std::min(last - first + 1, std::max(1, threads));
  for (int i = 1; i < count; ++i) workers.emplace_back(worker);
  worker();
  for (std::thread& thread : workers) thread.join();
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
}

}  // namespace gyrel
