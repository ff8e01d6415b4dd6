#include "CountingWithState.h"

#include <vector>

#include "BoundedFileReader.h"
#include "FileReplace.h"
#include "RenderStateRecord.h"
#include "SignalCleanup.h"
#include "StateConsistency.h"

namespace gyrel {
namespace {

// Both files are written as they are made: the largest counts are never
// held a second time, widened or compressed, in memory.
void SaveState(const RenderOptions& options, const ScanState& scan, const VisitCounts& visits, bool countsComplete) {
  std::vector<CountCarry> carries;
  const RenderRecord record = RecordOf(options, scan, countsComplete);
  const CountsView counts = ViewOf(visits, carries);
  // On the render's threads: a sweep's frames side by side take one each.
  WriteFileReplacing(options.statePath,
                     [&](const ByteSink& sink) { WriteState(record, counts, sink, options.threads); });
}

}  // namespace

RenderState ReadStateFile(const std::string& path) {
  const BoundedFileReader file(path);
  constexpr std::uint64_t kReadWhole = std::uint64_t{256} << 20;
  RenderState state = file.Size() <= kReadWhole ? ReadState(file.ReadAll(kReadWhole)) : ReadState(file);
  if (const std::string fault = InconsistencyOf(state); !fault.empty()) {
    throw StateFileError("damaged state file: " + fault);
  }
  return state;
}

// The finished first pass is kept before the plot, so that a signal during
// the plot (short, on every core) loses only the plot.
void CountFrom(std::optional<RenderState> start, const RenderOptions& options, const RenderRequest& request,
               VisitCounts& visits, const ReportProgress& report, bool stoppable) {
  const bool keepsState = !options.statePath.empty();
  ScanState scan;
  bool countsDone = false;
  if (start) {
    scan = ScanOf(start->record);
    const Counts& counts = start->counts;
    if (start->record.countsComplete && counts.width == request.width && counts.height == request.height &&
        SameWindow(start->record, options)) {
      visits = VisitsOf(std::move(start->counts));
      if (scan.stepsDone < request.n) ExtendRender(request, scan, visits, report);
      countsDone = true;
    }
    start.reset();
  }
  if (!countsDone) {
    if (scan.stepsDone < request.n) {
      const bool watchesSignals = keepsState && stoppable;
      std::optional<SignalsDeferred> deferred;
      if (watchesSignals) deferred.emplace();
      ScanFor(request, scan, report, watchesSignals ? &EndingSignalWaiting() : nullptr);
      if (keepsState) {
        visits.Reset(request.width, request.height);
        SaveState(options, scan, visits, false);
      }
    } else {
      // Done, but perhaps begun for a larger n, its checkpoints too few for
      // the plot's threads: they are moved first, and kept with the counts
      // (a signal before leaves the state file as it was).
      ScanFor(request, scan, report);
    }  // a signal that stopped the first pass takes its course here
    PlotScanned(request, scan, visits, report);
  }
  if (keepsState) SaveState(options, scan, visits, true);
}

}  // namespace gyrel
