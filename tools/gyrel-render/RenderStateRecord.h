#pragma once
// Between the engine's render in pieces and the state file that keeps it.

#include <string>

#include "OrbitScan.h"
#include "RenderOptions.h"
#include "StateFile.h"
#include "VisitCounts.h"

namespace gyrel {

// The record of a render of `options` whose first pass has come to `scan`
// and whose counts are complete or not.
RenderRecord RecordOf(const RenderOptions& options, const ScanState& scan, bool countsComplete);

// The first pass a record keeps.
ScanState ScanOf(const RenderRecord& record);

// The counts as the state file takes them: a view of `visits`, its high
// words copied into `carries`, which must outlive the view.
CountsView ViewOf(const VisitCounts& visits, std::vector<CountCarry>& carries);
VisitCounts VisitsOf(Counts counts);

// Why the state cannot be taken up by a render of `options` (other
// parameters, more steps done than asked for); empty where it can.
std::string MismatchOf(const RenderRecord& record, const RenderOptions& options);

// Whether the record's counts show the window `options` asks for (the same
// view and aspect), so that they can be taken as they are.
bool SameWindow(const RenderRecord& record, const RenderOptions& options);

}  // namespace gyrel
