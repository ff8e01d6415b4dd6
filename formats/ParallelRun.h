#pragma once
// Independent pieces of work spread over the cores: the PNG's pieces of
// rows, a state file's pieces of counts.

#include <functional>

namespace gyrel {

// The processors this process may run on (its affinity mask), at least 1.
int ProcessorsAllowed();

// `asked`, or where it is 0 or less, one thread a core the process may use.
int ThreadsFor(int asked);

// Runs work(i) for every i in [0, count) on up to `threads` threads (0 or
// less: one a core the process may use); the first failure is thrown once
// all have stopped.
void RunEach(int count, int threads, const std::function<void(int)>& work);

}  // namespace gyrel
