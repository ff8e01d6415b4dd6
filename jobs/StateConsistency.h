#pragma once
// Whether a state that read (its checksum right) is one a render could have
// left: every number in it as the first pass and the plot leave them, so
// that nothing taken up from it draws a picture no render draws or fails
// where no render fails.

#include <string>

#include "StateFile.h"

namespace gyrel {

// Why the state is none a render could have left, worded for "damaged
// state file: ..." on one line; empty where it is one. A state that passes
// can still fail as its render does (the orbit of a fixed point has bounds
// of no width, and its plot divides by zero).
std::string InconsistencyOf(const RenderState& state);

}  // namespace gyrel
