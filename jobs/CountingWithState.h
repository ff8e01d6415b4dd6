#pragma once
// A render's counts made with a state file kept beside them, or taken up
// from one: for a single render and for each frame of a sweep.

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "Recipe.h"
#include "RenderStateRecord.h"
#include "Renderer.h"
#include "VisitCounts.h"

namespace gyrel {

// A render whose first pass a signal stopped: how far it came, and whether
// its state file keeps that (else it keeps the finished render it held).
struct StoppedRender {
  std::int64_t stepsDone = 0, n = 0;
  bool stateKept = false;
};

struct CountsJob {
  Recipe recipe;
  std::optional<KeptState> start;  // what it goes on from; none for a new render
  std::string statePath;           // the state kept; empty for none
  // The state file holds a finished render now (taken up, or one of this
  // orbit at another size or view): a stop never puts an unfinished one
  // in its place.
  bool stateFileFinished = false;
  int threads = 1;
  // Told once a signal has stopped the first pass and the state is kept,
  // before the signal takes its course; may be empty.
  std::function<void(const StoppedRender&)> stopped = {};
};

// How a render goes on from its start, as CountFrom takes it up.
enum class TakeUp {
  None,       // no start: a new render
  FirstPass,  // the first pass goes on from the steps done, then the plot
  Plot,       // the first pass is done: the plot again, from its checkpoints
  Recolour,   // the counts are complete: only the colours are made
  Extend,     // complete counts of fewer steps: the new steps are added
};
TakeUp TakeUpOf(const CountsJob& job);

// What the signals that end the program do to a render with a state.
enum class SignalStops {
  Never,  // they end it where it is
  // They wait while the first pass runs, which stops between two blocks
  // and keeps the state reached; then they take their course (a single
  // render: the plot is short and not waited for).
  FirstPass,
  // The caller keeps them waiting for as long as it runs (a sweep, whose
  // frames side by side all keep what they have done): the first pass
  // stops as above and CountFrom gives back false.
  WhileCallerDefers,
};

// The counts of the job's recipe into `visits`, going on from its start:
// only what the start has not done yet runs. With a state file, the state
// is kept once the first pass is done and once the counts are; a render
// that fails keeps none (the orbit's bounds are checked before the first
// is kept). True once the counts are complete; false where a signal
// stopped the first pass. `firstPass`, where given, gets the first pass's
// bounds once that pass is done: also where the plot then fails.
bool CountFrom(CountsJob job, VisitCounts& visits, const ReportProgress& report, SignalStops stops,
               std::optional<OrbitBounds>* firstPass = nullptr);

}  // namespace gyrel
