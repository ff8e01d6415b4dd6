#include "RunPieces.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace gyrel {

void RunPieces(int count, ThreadBudget budget, const std::function<void(int piece)>& work) {
  if (count <= 0) return;
  std::atomic<int> next{1};  // piece 0 is the caller's
  std::mutex failureGuard;
  int lowestFailed = count;  // under failureGuard
  std::exception_ptr failure;
  const auto run = [&](int piece) {
    try {
      work(piece);
    } catch (...) {
      const std::lock_guard lock(failureGuard);
      if (piece < lowestFailed) {
        lowestFailed = piece;
        failure = std::current_exception();
      }
      // Later takes find nothing left; the counter only grows past count
      // by one a thread.
      next.store(count);
    }
  };
  const auto takePieces = [&] {
    for (int piece = next.fetch_add(1); piece < count; piece = next.fetch_add(1)) run(piece);
  };
  {
    std::vector<std::jthread> helpers;
    const int threads = std::min(budget.Threads(), count);
    helpers.reserve(static_cast<std::size_t>(threads - 1));
    try {
      for (int t = 1; t < threads; ++t) helpers.emplace_back(takePieces);
    } catch (const std::system_error&) {
      // Out of threads: those started and the caller take every piece.
    }
    run(0);
    takePieces();
  }  // the helpers are joined here
  if (failure) std::rethrow_exception(failure);
}

}  // namespace gyrel
