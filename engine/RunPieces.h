#pragma once
// The one way Gyrel runs independent pieces of work on several threads:
// the plot's workers, the colouring's ranges of pixels, the PNG's and the
// state file's pieces.

#include <functional>

#include "ThreadBudget.h"

namespace gyrel {

// Calls work(i) for every i in [0, count), on at most budget.Threads()
// threads in all: the calling thread, which runs piece 0 first, and up to
// budget.Threads() - 1 that it starts and joins before returning. The
// pieces are begun in the order of their index.
//
// A piece that throws stops the run: no piece is begun after it, those
// begun run to their end. Every piece below the lowest one that fails has
// already been begun when it fails, so the lowest failure is the same
// whatever the threads' timing: that one is rethrown, once every thread
// has stopped. A thread that cannot be started leaves its share to the
// others.
void RunPieces(int count, ThreadBudget budget, const std::function<void(int piece)>& work);

}  // namespace gyrel
