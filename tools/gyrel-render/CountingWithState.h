#pragma once
// A render's counts made with a state file kept beside them, or taken up
// from one: for a single render and for each frame of a sweep.

#include <optional>
#include <string>

#include "RenderOptions.h"
#include "RenderRequest.h"
#include "Renderer.h"
#include "StateFile.h"
#include "VisitCounts.h"

namespace gyrel {

// The state file at `path`, read whole where that takes little memory
// (its thousands of small fields are then walked in memory, not by a call
// each). Throws FileReadError, and StateFileError where it is no state
// file or one the program could not have left ("damaged state file: ...").
// The counts are inflated on `threads`.
RenderState ReadStateFile(const std::string& path, ThreadBudget threads);

// The counts of the render the options ask for, going on from `start`:
// only what the state has not done yet runs. With --state, the state is
// kept once the first pass is done and once the counts are. `stoppable`:
// a signal during the first pass stops it between two blocks and the
// state reached is kept, then the signal takes its course (for a single
// render; a sweep's frames side by side leave the signals as they are).
void CountFrom(std::optional<RenderState> start, const RenderOptions& options, const RenderRequest& request,
               VisitCounts& visits, const ReportProgress& report, bool stoppable);

}  // namespace gyrel
