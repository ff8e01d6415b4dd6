#pragma once
// How many threads a piece of work may run on at once: the one count that
// the command line's --threads (or a program's own choice) hands down to
// every stage beneath it.

#include <algorithm>

namespace gyrel {

// A budget of N threads means N threads in all, the calling thread among
// them: a stage given it starts at most N - 1 threads of its own and works
// on the caller too. So work run side by side shares the budget out
// (Share), and the whole program never runs more threads than it was given.
class ThreadBudget {
 public:
  // At least one: the calling thread.
  explicit constexpr ThreadBudget(int threads) : threads_(std::max(threads, 1)) {}

  constexpr int Threads() const { return threads_; }

  // The budget of each of `side` tasks run side by side within this one
  // (at least one each: more tasks than threads each run alone).
  constexpr ThreadBudget Share(int side) const { return ThreadBudget(threads_ / std::max(side, 1)); }

  constexpr bool operator==(const ThreadBudget&) const = default;

 private:
  int threads_;
};

}  // namespace gyrel
