#pragma once
// Independent jobs (a sweep's frames) run several at once.

#include <atomic>
#include <functional>

namespace gyrel {

// Calls work(i) for i from `first` to `last` in order, on up to `threads`
// threads at once (the calling one among them). Once one fails, or `stop`
// is set, no other is begun; the failure of the lowest i that failed is
// passed on once all have ended. Each i below a failed one has begun by
// then, so the failure passed on is the same every run.
void SideBySide(int first, int last, int threads, const std::function<void(int)>& work,
                const std::atomic<bool>* stop = nullptr);

}  // namespace gyrel
