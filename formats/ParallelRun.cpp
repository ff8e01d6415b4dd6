/*
 * Hands out indices from one shared counter, so a thread that finishes early takes the next one
 * and uneven work balances itself.
 */
#include "ParallelRun.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace gyrel {

int ProcessorsAllowed() {
  cpu_set_t cores;
  if (::sched_getaffinity(0, sizeof cores, &cores) != 0) return 1;
  return std::max(CPU_COUNT(&cores), 1);
}

int ThreadsFor(int asked) { return asked > 0 ? asked : ProcessorsAllowed(); }

void RunEach(int count, int threads, const std::function<void(int)>& work) {
  threads = ThreadsFor(threads);
  std::atomic<int> next{0};
  std::exception_ptr failure;
  std::mutex failureLock;
  const auto worker = [&] {
    for (int i = next++; i < count; i = next++) {
      try {
        work(i);
      } catch (...) {
        const std::lock_guard lock(failureLock);
        if (!failure) failure = std::current_exception();
        // Makes the other workers stop after the item they are on; indices not yet taken are never
        // run.
        next = count;
      }
    }
  };
  std::vector<std::jthread> pool;
  for (int t = 1; t < std::min(threads, count); ++t) pool.emplace_back(worker);
  worker();
  // Joins the threads, so that failure can be read without the lock.
  pool.clear();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace gyrel
