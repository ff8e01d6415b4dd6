#pragma once
// Between the engine's render in pieces and the state file that keeps it.

#include <string>

#include "OrbitScan.h"
#include "RenderOptions.h"
#include "StateFile.h"

namespace gyrel {

// The record of a render of `options` whose first pass has come to `scan`
// and whose counts are complete or not.
RenderRecord RecordOf(const RenderOptions& options, const ScanState& scan, bool countsComplete);

// The first pass a record keeps.
ScanState ScanOf(const RenderRecord& record);

// Why a state that read is none the program could have left (its first
// pass does not add up); empty where it is one.
std::string InconsistencyOf(const RenderState& state);

// Why the state cannot be taken up by a render of `options` (other
// parameters, more steps done than asked for); empty where it can.
std::string MismatchOf(const RenderRecord& record, const RenderOptions& options);

// Whether the record's counts show the window `options` asks for (the same
// view and aspect), so that they can be taken as they are.
bool SameWindow(const RenderRecord& record, const RenderOptions& options);

}  // namespace gyrel
