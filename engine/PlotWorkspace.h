#pragma once
// The memory the workers of a parallel plot count into.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace gyrel {

// As many workers as the budget allows keep a byte a pixel of their own
// (all of them at the usual sizes); the others add straight into the
// shared counts, at pictures so large that their visits rarely meet. No
// more workers than threads or segments. The memory comes zeroed and untouched, so that each
// worker faults in its own pages, all at once; or a spare core touches them
// in ahead of the pass, while the first pass runs.
class PlotWorkspace {
 public:
  PlotWorkspace(int threads, std::int64_t segments, std::size_t pixels);
  // The same within a budget of its own for the workers' bytes.
  PlotWorkspace(int threads, std::int64_t segments, std::size_t pixels, std::size_t ownCountsBudget);

  int Workers() const { return workers_; }
  std::size_t Pixels() const { return pixels_; }
  // Workers 0 to this one's predecessor have counts of their own.
  int WorkersWithOwnCounts() const { return static_cast<int>(counts_.size()); }
  std::uint8_t* Counts(int worker) { return counts_[static_cast<std::size_t>(worker)].get(); }
  // Zeroes every worker's bytes again.
  void Clear();
  // Writes a zero into each page of the counts, until `stop` is set.
  void TouchUntil(const std::atomic<bool>& stop);

 private:
  struct Free {
    void operator()(std::uint8_t* bytes) const noexcept;
  };
  std::size_t pixels_;
  int workers_;
  std::vector<std::unique_ptr<std::uint8_t[], Free>> counts_;
};

}  // namespace gyrel
