#include "CountingWithState.h"

#include <vector>

#include "FileReplace.h"
#include "SignalCleanup.h"

namespace gyrel {
namespace {

// Both files are written as they are made: the largest counts are never
// held a second time, widened or compressed, in memory.
void SaveState(const CountsJob& job, const ScanState& scan, const VisitCounts& visits, bool countsComplete) {
  const RenderRecord record = RecordOf(job.recipe, scan, countsComplete);
  // On the render's threads: a sweep's frames side by side take one each.
  WriteFileReplacing(job.statePath,
                     [&](const ByteSink& sink) { WriteState(record, visits, sink, ThreadBudget(job.threads)); });
}

}  // namespace

TakeUp TakeUpOf(const CountsJob& job) {
  if (!job.start) return TakeUp::None;
  const RenderRecord& record = job.start->state.record;
  const bool more = record.firstPass.stepsDone < job.recipe.counts.n;
  if (record.countsComplete && SameWindow(job.start->recipe.counts, job.recipe.counts)) {
    return more ? TakeUp::Extend : TakeUp::Recolour;
  }
  return more ? TakeUp::FirstPass : TakeUp::Plot;
}

// The finished first pass is kept before the plot, so that a signal during
// the plot (short, on every core) loses only the plot; where the state
// file holds a finished render, that stays until the new one is finished.
bool CountFrom(CountsJob job, VisitCounts& visits, const ReportProgress& report, SignalStops stops,
               std::optional<OrbitBounds>* firstPass) {
  const bool keepsState = !job.statePath.empty();
  const RenderRequest request = RequestOf(job.recipe.counts, job.threads);
  const TakeUp takeUp = TakeUpOf(job);
  ScanState scan;
  if (job.start) {
    scan = ScanOf(job.start->state.record);
    if (takeUp == TakeUp::Extend || takeUp == TakeUp::Recolour) {
      visits = std::move(job.start->state.counts);
      job.start.reset();
      if (scan.stepsDone < request.n) ExtendRender(request, scan, visits, report);
      if (firstPass) *firstPass = scan.bounds;
      if (keepsState) SaveState(job, scan, visits, true);
      return true;
    }
    job.start.reset();
  }
  if (scan.stepsDone < request.n) {
    const bool watches = keepsState && stops != SignalStops::Never;
    std::optional<SignalsDeferred> deferred;
    if (watches && stops == SignalStops::FirstPass) deferred.emplace();
    const bool done = ScanFor(request, scan, report, watches ? &EndingSignalWaiting() : nullptr);
    if (done && firstPass) *firstPass = scan.bounds;
    // A render whose orbit cannot be drawn fails here, before a state of
    // it is kept.
    if (done) MappingFor(request, scan.bounds);
    // Never an unfinished state in a finished one's place: a stop during
    // the plot then loses the plot, not the finished render.
    if (keepsState && !job.stateFileFinished) {
      visits.Reset(request.width, request.height);
      SaveState(job, scan, visits, false);
    }
    // Said from here, not from the handler: the signal waits until then.
    if (!done && job.stopped) job.stopped({scan.stepsDone, request.n, !job.stateFileFinished});
    deferred.reset();  // a signal that stopped the first pass takes its course here
    if (!done) return false;
  } else {
    // Done, but perhaps begun for a larger n, its checkpoints too few for
    // the plot's threads: they are moved first, and kept with the counts
    // (a signal before leaves the state file as it was).
    ScanFor(request, scan, report);
    if (firstPass) *firstPass = scan.bounds;
    MappingFor(request, scan.bounds);
  }
  PlotScanned(request, scan, visits, report);
  if (keepsState) SaveState(job, scan, visits, true);
  return true;
}

}  // namespace gyrel
